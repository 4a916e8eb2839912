#pragma once
// A digest of the frame just run: every object of the running scene (name,
// on or off, world position, rotation and scale, bit for bit), the frame
// counter and the game time. Two runs that end on the same digest ended in
// the same state; a replay (--record, then --input) is checked with it.
#include <cstdint>
#include <string>
#include <vector>

// One line per object, after a first line with the frame, time and scene.
std::vector<std::string> DescribeFrame();
uint64_t FrameDigest();
