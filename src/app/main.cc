/*
 * Hands the command line to run_program and exits with its result.
 */
#include "app/program.h"

int main(int argc, char** argv) {
  return mox::run_program(argc, argv);
}
