// Writes the demo chart set (tools/demochart/demo_chart_set.h) and its world
// overview from the committed geometry; the build runs it, and scripts/run
// installs its output.
//   write_demo_charts <geometry file> <world low file> <world crude file> <output folder>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/demochart/demo_chart_set.h"
#include "tools/demochart/demo_geometry.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: %s <geometry file> <world low file> <world crude file> <output "
                     "folder>\n",
                     argv[0]);
        return 2;
    }
    demochart::DemoGeometry geometry, low, crude;
    std::vector<demochart::DemoFile> files;
    demochart::DemoFile world;
    std::string error;
    if (!demochart::LoadDemoGeometry(argv[1], &geometry, &error) ||
        !demochart::LoadDemoGeometry(argv[2], &low, &error) ||
        !demochart::LoadDemoGeometry(argv[3], &crude, &error) ||
        !demochart::BuildDemoChartSet(geometry, &files, &error) ||
        !demochart::BuildWorldOverview(low, crude, &world, &error)) {
        std::fprintf(stderr, "write_demo_charts: %s\n", error.c_str());
        return 1;
    }
    files.push_back(std::move(world));
    if (!demochart::WriteDemoChartSet(files, argv[4], &error)) {
        std::fprintf(stderr, "write_demo_charts: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
