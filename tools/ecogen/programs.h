// The script programs of the demo data, one builder function each.
#pragma once

#include <vector>

#include "tools/ecobuilder/eco_programs.h"

std::vector<CEcoProgram> DemoPrograms();
