// The table of figures and targets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "footprint.h"
#include "workloads.h"

namespace verdiq::bench {

// The best time of one step, in milliseconds, by the workload's name.
using Times = std::map<std::string, double>;

// Leaves out the rows whose work was not timed, and the sections left without rows.
void PrintTable(const std::vector<Workload>& workloads, const Times& times,
                const Footprint& footprint);

}  // namespace verdiq::bench
