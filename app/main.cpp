#include <cstdio>

#include "engine/core/engine.h"

int main(int argc, char** argv) {
    engine::Engine e;
    std::printf("copters: the game is not assembled yet\n");
    return 0;
}
