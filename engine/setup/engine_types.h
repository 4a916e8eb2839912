#pragma once
// Registers every engine component type that content can name.
namespace engine {
void RegisterEngineTypes();
}  // namespace engine
