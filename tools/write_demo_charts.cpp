// Writes the demo chart set (tools/demochart/demo_chart_set.h) from the
// committed geometry; the build runs it, and scripts/run installs its output.
//   write_demo_charts <geometry file> <output folder>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/demochart/demo_chart_set.h"
#include "tools/demochart/demo_geometry.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <geometry file> <output folder>\n", argv[0]);
        return 2;
    }
    demochart::DemoGeometry geometry;
    std::vector<demochart::DemoFile> files;
    std::string error;
    if (!demochart::LoadDemoGeometry(argv[1], &geometry, &error) ||
        !demochart::BuildDemoChartSet(geometry, &files, &error) ||
        !demochart::WriteDemoChartSet(files, argv[2], &error)) {
        std::fprintf(stderr, "write_demo_charts: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
