// qorplay: plays a QOR scene script, headless to PNG frames or live in a window.
#include <unistd.h>

#include <iostream>

#include "run.h"

int main(int argc, char** argv) {
    return qorplay::Main(argc, argv, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
