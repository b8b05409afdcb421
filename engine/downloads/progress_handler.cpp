/*
 * Blends named progress values into one total and reports it through a callback. AddProgress and
 * RemoveProgress take the current values as new bases, and ProgressChanged computes the total from
 * those bases, so a changed number of entries does not pull it back.
 */
#include "engine/downloads/progress_handler.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool ProgressHandler::AddProgress(const std::string& name) {
    if (name.empty() || mEntries.count(name) != 0) return false;
    mEntries.emplace(name, Progress{});
    Rebase();
    TellTotal();
    return true;
}

bool ProgressHandler::RemoveProgress(const std::string& name) {
    if (mEntries.erase(name) == 0) return false;
    // Removing the last entry sets the total back to 0 without telling the callback, so the next
    // entry starts from zero.
    if (mEntries.empty()) {
        mTotal = Progress{};
        return true;
    }
    Rebase();
    TellTotal();
    return true;
}

bool ProgressHandler::ProgressChanged(const std::string& name, float value) {
    const auto found = mEntries.find(name);
    if (found == mEntries.end()) return false;
    // A NaN is no value at all.
    if (std::isnan(value)) return false;
    value = std::clamp(value, 0.0f, 1.0f);
    if (value < found->second.current) return false;
    found->second.current = value;
    float sum = 0.0f;
    for (const auto& [entryName, p] : mEntries) {
        // An entry re-based at 1 has no rest left to move: it adds nothing
        // (its share would divide by zero).
        if (p.base >= 1.0f) continue;
        // With a total base of 0.5 and two entries based at 0.5 and 0, moving the first to 0.75
        // gives 0.5 * 0.25 / 0.5 = 0.25, and the total becomes 0.5 + 0.25 / 2 = 0.625.
        sum += (1.0f - mTotal.base) * (p.current - p.base) / (1.0f - p.base);
    }
    mTotal.current = mTotal.base + sum / static_cast<float>(mEntries.size());
    TellTotal();
    return true;
}

bool ProgressHandler::ContainsProgress(const std::string& name) const {
    return mEntries.count(name) != 0;
}

std::vector<std::string> ProgressHandler::GetProgressList() const {
    std::vector<std::string> names;
    names.reserve(mEntries.size());
    for (const auto& entry : mEntries) names.push_back(entry.first);
    return names;
}

void ProgressHandler::SetTotalProgressCallback(TotalProgressCallback callback) {
    mCallback = std::move(callback);
}

void ProgressHandler::Rebase() {
    for (auto& entry : mEntries) entry.second.base = entry.second.current;
    mTotal.base = mTotal.current;
}

void ProgressHandler::TellTotal() const {
    if (mCallback) mCallback(mTotal.current);
}
