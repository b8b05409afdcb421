#pragma once
// The fuzz targets' check: a broken property stops the run at once, with the
// input that broke it (a trap, which libFuzzer reports as a crash).

#define CHECK(cond)                    \
    do {                               \
        if (!(cond)) __builtin_trap(); \
    } while (0)
