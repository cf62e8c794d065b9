// The demo data's programs. The table is filled as the natives they call are numbered.
#include "tools/ecogen/programs.h"

std::vector<CEcoProgram> DemoPrograms() { return {}; }
