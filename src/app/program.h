// The program as a whole: decides between a visit and the installer, owns
// the services of the run, and turns the ways a run ends into exit codes.
#pragma once

namespace mox {

int run_program(int argc, char** argv);

}  // namespace mox
