#pragma once
// `morvath --check-content`: loads every scene of the build list and checks what a level
// needs to be playable. Each problem is one line "error: FILE: PATH: what is wrong".
#include <ostream>

namespace app {

// Returns the number of problems found (0: the content is sound).
int check_content(std::ostream& out, std::ostream& errors);

}  // namespace app
