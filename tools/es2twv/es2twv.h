// Conversion of an MPEG-1 video elementary stream into a .twv movie file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Rewrites `stream` (I and P pictures, one slice per macroblock row in order, the default
// quantiser matrices, 16..4096 pixels each way) into the movie file the game's decoder reads:
// the header from the sequence header, picture and slice headers cut to what the decoder reads,
// user data, extensions and groups of pictures dropped, one sequence end at the end. False with
// a message in `error`, and `movie` untouched, for a stream outside that.
bool ConvertElementaryStream(std::span<const uint8_t> stream, std::vector<uint8_t>* movie,
                             std::string* error);

// The 16.16 frame rate of an MPEG-1 picture_rate code 1..8; 0 for another code.
uint32_t FrameRateOfCode(int code);
