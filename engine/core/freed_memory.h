#pragma once
// Hands memory the program has freed back to the system. The allocator keeps
// freed pages for reuse, so after a large scene is torn down the process stays
// as big as its biggest scene, and pieces pinned between long-lived
// allocations add up over a long session. Called once per scene change;
// nothing the program holds is touched.
namespace engine {
void ReleaseFreedMemory();
}  // namespace engine
