// The search commands (placeholder until the search lands: nothing is searched).
#include "browser/search.h"

namespace fbrowse::browser {

WindowPosition Find(Browser&, WindowPosition p) {
  return p;
}

WindowPosition FindNext(Browser&, WindowPosition p) {
  return p;
}

}  // namespace fbrowse::browser
