// Screenshots and the frame dump: the current frame written as a numbered 24-bit BMP file in the
// output directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// While nonzero every frame is dumped ("Graph.FrameDump").
extern int32_t frameDumpOn;

// The frame as a BMP file: the 54-byte header, then rows bottom-up of blue, green, red padded to
// 4 bytes. `pixels` holds width x height words, rows from the top, red in the low byte.
std::vector<uint8_t> EncodeFrameBmp(const uint32_t* pixels, int width, int height);
// Reads the whole screen back and writes it under the logical name; 0 when it cannot be opened.
int WriteFrameBmp(const char* name);
// The template with the first number 000 .. 999 whose name the file system does not know; 999
// when all are taken. `digits` is where the three digits go.
std::string NextFreeFileName(const char* pattern, int digits);
// "SShotNNN.bmp"; 1 written.
int SaveScreenshot();
// While the frame dump is on: lock-step on, then the frame as the next "AviNNN.bmp".
void SaveAviFrame();

// How the frame dump switches the simulation to lock-step; the start-up installs the frame
// loop's. Null: nothing to switch.
void SetFrameDumpLockStep(void (*setLockStep)(int flag));
// Registers "Graph.FrameDump" (0 .. 1); 1 when it was added.
int RegisterFrameDumpConsoleEntry();
