#pragma once
// Named progress entries, one per running download, summed into one total
// progress that never jumps back: adding or removing an entry re-bases
// every entry at its current value and the total at the current total, and
// from then on each entry moves its share of the rest (1 - base total) in
// proportion to its own rest (1 - base).
//
// No lock of its own: one thread makes every call, and the total-progress
// callback runs in that thread.

#include <functional>
#include <map>
#include <string>
#include <vector>

class ProgressHandler {
public:
    using TotalProgressCallback = std::function<void(float)>;

    // False for an empty name or one already present; a new entry starts at 0.
    bool AddProgress(const std::string& name);
    bool RemoveProgress(const std::string& name);
    // Clamps `value` to 0..1; false (nothing changes) for an unknown entry or
    // a value below the entry's current one.
    bool ProgressChanged(const std::string& name, float value);
    bool ContainsProgress(const std::string& name) const;
    // Ascending names.
    std::vector<std::string> GetProgressList() const;
    float GetTotalProgress() const { return mTotal.current; }
    // Empty removes the callback.
    void SetTotalProgressCallback(TotalProgressCallback callback);

private:
    struct Progress {
        float base = 0.0f;
        float current = 0.0f;
    };
    void Rebase();
    void TellTotal() const;

    std::map<std::string, Progress> mEntries;
    Progress mTotal;
    TotalProgressCallback mCallback;
};
