// The in-memory machine.
#include "platform/virtual_machine.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/posix_file.h"
#include "platform/stream_copy.h"

namespace fbrowse::platform {

// Plays a scripted keyboard and a DOS over in-memory or real files. Scripted events queue up until
// WaitForInput takes the next one with those tied to it and stamps their keys with one clock
// moment; ReadKey keeps waiting until a key is queued. The DOS half takes its keys from that
// keyboard, and its wait for growth also runs scripted actions, so a file can change in the middle
// of a wait. An open handle leads to an in-memory file, a stream's copy or a descriptor, and the
// file calls choose between them.
void VirtualBios::ScriptKeys(std::initializer_list<std::uint16_t> keys) {
  for (auto k : keys) ScriptKey(k);
}

void VirtualBios::ScriptKey(std::uint16_t key) {
  script_.push_back({Event::Kind::key, key});
}

// The exchange yields true once, so three keys get `with_previous` false, true, true: the first
// opens a new wait and the others join it. An empty list queues nothing.
void VirtualBios::ScriptBurst(const std::vector<std::uint16_t>& keys) {
  bool first = true;
  for (auto k : keys) script_.push_back({Event::Kind::key, k, false, !std::exchange(first, false)});
}

void VirtualBios::ScriptPaste(const std::vector<std::uint16_t>& keys) {
  bool first = true;
  for (auto k : keys) script_.push_back({Event::Kind::key, k, true, !std::exchange(first, false)});
}

void VirtualBios::ScriptShiftFlags(std::uint8_t flags) {
  script_.push_back({Event::Kind::shift_flags, flags});
}

void VirtualBios::ScriptResize(DisplaySize size) {
  script_.push_back({Event::Kind::resize, 0, false, false, size});
}

void VirtualBios::ScriptAction(std::function<void()> action) {
  script_.push_back({Event::Kind::action, 0, false, false, {}, std::move(action)});
}

bool VirtualBios::ActionScripted() const {
  return std::any_of(script_.begin(), script_.end(),
                     [](const Event& e) { return e.kind == Event::Kind::action; });
}

bool VirtualBios::ActionNext() const {
  return !script_.empty() && script_.front().kind == Event::Kind::action;
}

// The clock steps before the moment is taken, so keys that arrived earlier have a smaller one.
// With the clock at 4, the present is moment 5, and a wait straight after it stamps its keys 6.
KeyMoment VirtualBios::PresentForKeys() {
  ++presents_;
  const KeyMoment shown = Step();
  Log(KeyEvent::Kind::presented, {0, false, shown});
  return shown;
}

// The step puts `closed` after the arrival of every key already queued, including one typed ahead
// at the current clock.
void VirtualBios::DropPastes() {
  const KeyMoment closed = Step();
  Log(KeyEvent::Kind::pastes_dropped, {0, false, closed});
  keys_.DropPastesBefore(closed);
}

void VirtualBios::Arrive(DecodedKey key) {
  Log(KeyEvent::Kind::arrived, key);
  keys_.Push(key);
}

// A cell is two bytes, the character first, so the loop steps by two and passes over the
// attributes. The rows must lie within the video memory.
void VirtualBios::PrintRows(int first_row, int count, std::uint8_t /*plain_attribute*/) {
  const std::span<std::uint8_t> video = VideoMemory();
  const std::size_t row_bytes = std::size_t(ScreenColumns()) * 2;
  for (int r = first_row; r < first_row + count; ++r) {
    std::string row;
    for (std::size_t at = std::size_t(r) * row_bytes; at < std::size_t(r + 1) * row_bytes; at += 2)
      row += char(video[at]);
    // For a row all blank the search gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased and an empty string is recorded.
    row.erase(row.find_last_not_of(' ') + 1);
    printed_.push_back(row);
  }
}

void VirtualBios::WaitForInput() {
  ++waits_;
  if (script_.empty()) throw OutOfKeys{};
  // One step for the whole batch: keys of a burst share this moment. Resizes, flags and actions
  // use up a step too.
  const KeyMoment arrived = Step();
  do {
    // Copied and popped before it is carried out, since an action may script further events and so
    // change the queue.
    Event e = script_.front();
    script_.pop_front();
    switch (e.kind) {
      case Event::Kind::key:
        Arrive({e.value, e.pasted, arrived});
        break;
      case Event::Kind::shift_flags:
        shift_flags_ = std::uint8_t(e.value);
        break;
      case Event::Kind::resize:
        RequestDisplaySize(e.size);
        break;
      case Event::Kind::action:
        e.action();
        break;
    }
  } while (!script_.empty() && script_.front().with_previous);
}

// A wait may bring only a resize, a flag change or an action, hence the loop around it. With the
// script used up, OutOfKeys leaves through here.
std::uint16_t VirtualBios::ReadKey() {
  while (keys_.empty()) WaitForInput();
  const DecodedKey key = keys_.Pop();
  last_arrived_ = key.arrived;
  Log(KeyEvent::Kind::read, key);
  return key.code;
}

VirtualDos::~VirtualDos() {
  for (auto& [h, f] : handles_)
    if (f.fd >= 0) ::close(f.fd);
}

void VirtualDos::SetCommandLine(std::string text, bool whole_name) {
  command_line_ = std::move(text);
  whole_name_ = whole_name;
}

// An existing file is reset in place, injected failures included, so handles already open on it
// read the new bytes from their old position. The reference stays good while other files are
// added, as map entries do not move.
MemoryFile& VirtualDos::AddFile(const std::string& name, std::string bytes) {
  MemoryFile& f = files_[name];
  f = MemoryFile{};
  f.bytes = std::move(bytes);
  return f;
}

MemoryFile& VirtualDos::AddGeneratedFile(
    const std::string& name, std::uint64_t size,
    std::function<void(std::uint64_t, std::span<std::uint8_t>)> gen) {
  MemoryFile& f = files_[name];
  f = MemoryFile{};
  f.generated_size = size;
  f.generate = std::move(gen);
  return f;
}

MemoryFile* VirtualDos::File(const std::string& name) {
  auto it = files_.find(name);
  return it == files_.end() ? nullptr : &it->second;
}

// Text ends before the first `$`: "ab$cd" records "ab". Without one, npos takes the whole text.
void VirtualDos::WriteText(std::string_view text) {
  output_.emplace_back(text.substr(0, text.find('$')));
}

// A key whose low byte is 0 takes two calls: 3B00h returns 0, then 3Bh. The second call neither
// reads a key nor lets the streams go further.
std::uint8_t VirtualDos::ReadCharacter() {
  if (pending_scan_) {
    std::uint8_t s = *pending_scan_;
    pending_scan_.reset();
    return s;
  }
  std::uint16_t key = keyboard_.ReadCommandKey();
  // A command: the streams may be read on as far as it asks, up to the bound past what the
  // commands before it reached. Only a key moves the bound.
  AllowStreamsFurther();
  std::uint8_t c = std::uint8_t(key & 0xFF);
  if (c == 0) pending_scan_ = std::uint8_t(key >> 8);
  return c;
}

// True means go and read a key; false means the size changed or a stream's run is over. Keys are
// tested first, so a waiting key wins over growth.
bool VirtualDos::WaitForKeyOrGrowth(FileHandle handle, std::uint64_t size) {
  for (;;) {
    // This is the command loop's wait too: the display may take a new size here.
    keyboard_.TakeRequestedDisplaySize();
    if (pending_scan_ || keyboard_.KeyWaiting()) return true;
    // A stream's copy only grows; a file read in place may also have been cut.
    const std::uint64_t now = FileSize(handle);
    if (Stream(handle) ? now > size : now != size) return false;
    // A stream read on to its end takes no time of the script: the keys and resizes scripted
    // next come at once (a key ends the run), while an action waits until the run has ended;
    // with nothing else to come the stream is waited for.
    StreamCopy* copy = Stream(handle);
    if (copy && copy->running() && (keyboard_.ScriptedLeft() == 0 || keyboard_.ActionNext())) {
      if (copy->ended() || copy->cut()) return false;
      WaitForStream(*copy, size);
      continue;
    }
    // Without a scripted action nothing but a key can come: ReadCharacter waits for it.
    if (!keyboard_.ActionScripted()) return true;
    // An action is still scripted here, so the script is not empty and this cannot throw
    // OutOfKeys. The loop then looks again at keys and size.
    keyboard_.WaitForInput();
  }
}

void VirtualDos::WaitForMoreData(FileHandle handle, std::uint64_t size) {
  if (StreamCopy* copy = Stream(handle)) WaitForStream(*copy, size);
}

void VirtualDos::RunStreamToEnd(FileHandle handle, bool run) {
  if (StreamCopy* copy = Stream(handle)) copy->RunToEnd(run);
}

StreamFacts VirtualDos::StreamState(FileHandle handle) {
  const StreamCopy* copy = Stream(handle);
  return copy ? copy->facts() : StreamFacts{};
}

const StreamCopy* VirtualDos::Stream(FileHandle handle) const {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : it->second.stream.get();
}

// The cast is sound because this object is not const and the handle holds a pointer to a non-const
// copy.
StreamCopy* VirtualDos::Stream(FileHandle handle) {
  return const_cast<StreamCopy*>(std::as_const(*this).Stream(handle));
}

void VirtualDos::AllowStreamsFurther() {
  for (auto& [h, f] : handles_)
    if (f.stream) f.stream->AllowFurther();
}

std::optional<FileHandle> VirtualDos::Open(const char* name) {
  Open_ entry;
  // In-memory names come first, so a test's file hides a real one of the same name.
  if (auto it = files_.find(name); it != files_.end()) {
    entry.memory = &it->second;
  } else {
    OpenedFile opened = OpenReadOnly(name, standard_input_);
    if (opened.fd >= 0 && opened.kind == FileKind::stream) {
      entry.stream =
          StreamCopy::Start(opened.fd, &opened.reason,
                            stream_read_ahead_ != 0 ? stream_read_ahead_ : StreamCopy::kReadAhead);
      // Sends a copy that could not start down the same failure path as a failed open, with the
      // reason Start gave.
      if (!entry.stream) opened.fd = -1;
    }
    if (opened.fd < 0) {
      errors_.push_back(OpenFailureLine(program_name_, name, opened.reason));
      return std::nullopt;
    }
    // With a stream the entry's `fd` stays -1, so Close and the destructor do not close the
    // descriptor given to the copy.
    if (!entry.stream) entry.fd = opened.fd;
  }
  FileHandle h = next_handle_++;
  handles_[h] = entry;
  return h;
}

void VirtualDos::Seek(FileHandle handle, std::uint64_t offset) {
  if (auto it = handles_.find(handle); it != handles_.end()) it->second.position = offset;
}

// No value means a failed read or an unknown handle; 0 means the end. The position moves only when
// a read succeeds.
std::optional<std::size_t> VirtualDos::Read(FileHandle handle, std::span<std::uint8_t> buffer) {
  ++reads_;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return std::nullopt;
  Open_& f = it->second;
  if (f.stream) {
    auto got = f.stream->ReadAt(f.position, buffer, handler_, handler_context_);
    if (got) f.position += *got;
    return got;
  }
  if (!f.memory) {
    auto got = ReadFileAt(f.fd, f.position, buffer, handler_, handler_context_);
    if (got) f.position += *got;
    return got;
  }
  MemoryFile& m = *f.memory;
  // A read that touches the failing byte fails while failures are left, as DOS would report
  // it: through the critical-error handler, which answers retry or fail.
  const std::uint64_t fail_end = std::min(m.fail_offset + m.fail_length, m.size());
  // With the failing byte at 100, a read of 50 from 60 touches it (100 < 110) and one of 40 does
  // not. Each retry uses up one failure: with two left, two retries get the data.
  while (m.failures_left > 0 && !buffer.empty() && f.position < fail_end &&
         m.fail_offset < f.position + buffer.size()) {
    // Touches 0, 2, 4 fail and 1, 3, 5 pass, so a retry straight after a failure succeeds. A pass
    // leaves `failures_left` as it was.
    if (m.fail_every_other && m.touches++ % 2 == 1) break;
    --m.failures_left;
    int answer = handler_ ? handler_(handler_context_, m.fail_code, kDriveC) : kCriticalFail;
    if (answer != kCriticalRetry) return std::nullopt;
  }
  std::uint64_t size = m.size();
  // The position is compared first because the unsigned subtraction would wrap past the end. Size
  // 100, position 90, buffer 20: 10 bytes.
  std::size_t n = f.position >= size
                      ? 0
                      : std::size_t(std::min<std::uint64_t>(buffer.size(), size - f.position));
  if (n > 0) {
    if (m.generate) {
      m.generate(f.position, buffer.first(n));
    } else {
      std::copy_n(m.bytes.begin() + std::ptrdiff_t(f.position), n, buffer.begin());
    }
  }
  f.position += n;
  return n;
}

void VirtualDos::Close(FileHandle handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  handles_.erase(it);
}

std::uint64_t VirtualDos::FileSize(FileHandle handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return 0;
  if (it->second.stream) return it->second.stream->Size();
  return it->second.memory ? it->second.memory->size() : FileSizeOf(it->second.fd);
}

std::uint64_t VirtualDos::ChangeStamp(FileHandle handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || it->second.stream) return 0;
  if (!it->second.memory) return ChangeStampOf(it->second.fd);
  // An in-memory file keeps no time of change: its bytes stand for it (a generated file's
  // bytes never change).
  const MemoryFile& m = *it->second.memory;
  // Hashing the bytes shows an edit that keeps the length, which FileSize cannot.
  return m.generate ? 0 : std::hash<std::string_view>{}(m.bytes);
}

// The code is stored before the throw, so a test can still ask for it after catching Terminated.
void VirtualDos::DoTerminate(int code) {
  exit_code_ = code;
  throw Terminated{code};
}

}  // namespace fbrowse::platform
