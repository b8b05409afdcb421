#pragma once
// The sqlite3 shell as the independent reader and writer of the tile
// manager's databases in its tests: it builds fixtures from SQL text in the
// source tree and reads back what the code wrote.

#include <stdio.h>

#include <filesystem>
#include <string>

#include "tests/support/fixture_files.h"

namespace tmtest {

// What the shell prints for the statements on the database, errors included.
inline std::string SqliteShell(const std::filesystem::path& database, const std::string& sql) {
    const std::string command = "sqlite3 '" + database.string() + "' \"" + sql + "\" 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "popen failed";
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    return out;
}

// Makes the database from the SQL file of the source tree (a path from the
// repository root); the shell's messages, empty when all went well.
inline std::string SqliteFixture(const std::filesystem::path& database,
                                 const std::string& sqlFile) {
    std::filesystem::create_directories(database.parent_path());
    const std::string command = "sqlite3 -bail '" + database.string() + "' < '" +
                                testsupport::SourcePath(sqlFile).string() + "' 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "popen failed";
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    if (pclose(pipe) != 0 && out.empty()) out = "sqlite3 failed";
    return out;
}

}  // namespace tmtest
