#pragma once
// A load run in a process of its own: the benchmark program starts itself again with
// --load-client and the plan as arguments, and reads the result line the child prints. A
// program that uses this has loadBenchmarkMain() as its main().

#include <string>

#include "LoadClient.hpp"

namespace bench_server {

// Waits until the server at `port` has started every request queued before this one, so that
// the requests of one run's connections do not weigh on the next run.
void settle(int port);

// Runs `plan` (its players read from `playersFile`) in a child process and returns its result.
LoadResult runLoadProcess(const LoadPlan& plan, const std::string& playersFile);

// The child's side: when argv[1] is --load-client, runs the plan of the arguments, prints the
// result and returns true (main then returns 0).
bool serveLoadClient(int argc, char** argv);

// Lifts the open-file limit to its hard maximum: runs of many connections need one each.
void raiseOpenFileLimit();

// The main() of a program whose benchmarks run load processes: raises the open-file limit,
// serves --load-client when started as a child, and otherwise runs the benchmarks.
int loadBenchmarkMain(int argc, char** argv);

}  // namespace bench_server
