// The Direct3D device entries: per adapter a reference and a hardware entry with the adapter's
// 16- and 32-bit modes of at least 640 x 480.
#pragma once

#include <cstdint>

// Switches under "Graphics\Enumeration", with their defaults.
constexpr char kDirect3DSwitch[] = "Direct3D";          // 1: Direct3D devices are listed
constexpr char kDirect3DSoftwareSwitch[] = "Software";  // 0: no "(Software)" entries
constexpr char kDirect3DHardwareSwitch[] = "Hardware";  // 1: hardware entries

// Bits per pixel of a format number; 0 for the four-character and unknown ones.
int FormatBitDepth(uint32_t format);

// Appends the entries to the device list; nothing without the Direct3D object.
void EnumerateDirect3DDevices();
