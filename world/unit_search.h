// The square disc table and the candidate list the unit searches share.
#pragma once

#include <cstdint>
