#pragma once
// A coverage: for each row index of a grid, the covered column indices as
// inclusive intervals, kept as an XML file:
//
//   <?xml version="1.0" ?>
//   <root id="T08" timestamp="2021-07-05T08:03:09Z">
//       <node ndx="12">
//           <tag min="3" max="7" />
//           <tag min="9" max="9" />
//       </node>
//   </root>
//
// Rows stand in the order they were first created; the tags of a row in
// ascending order of min. Rows and columns travel as unsigned 64-bit
// numbers; the file holds their low 32 bits as signed integers, read back
// sign-extended.
//
// Out of date: a coverage file P is out of date when P does not exist;
// marking it so moves P to P + ".temp". That copy stays the coverage's
// safe copy until a save has written P again, and a load restores it when P
// is missing or broken.
//
// Not locked: one thread at a time (the tile subsystem holds its own lock).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/platform/uni/uni_string.h"

class OrvTiXmlDocument;
class OrvTiXmlElement;
class OrvTiXmlNode;

namespace Velmarsh::UTL {
class DateTime;
}

namespace Orvane {

class OrvInterval;

class OrvCoverage {
public:
    // 1 is writable access: the coverage may create, save and move its file.
    // Any other value is read-only access.
    enum coverage_access_mode : int { ReadOnlyAccess = 0, WritableAccess = 1 };

    using Interval = std::pair<uint64_t, uint64_t>;

    explicit OrvCoverage(const UNI::String& id);
    virtual ~OrvCoverage();
    OrvCoverage(const OrvCoverage&) = delete;
    OrvCoverage& operator=(const OrvCoverage&) = delete;

    // A fresh, empty coverage bound to path (nothing is written). True.
    bool Create(const UNI::String& path, const UNI::String& id);
    // True when the document holds path's content afterwards (read now, or
    // already loaded and no reload asked for).
    bool Load(const UNI::String& path, const UNI::String& id);
    // Writes the document to its path, replacing the file as a whole.
    bool Save();
    // Mode 1 with the loaded path saves; otherwise loads (mode 1: a fresh
    // coverage and false when that fails). Flushes the row wrappers on success.
    bool Syncronize(const UNI::String& path, const UNI::String& id, coverage_access_mode mode);
    // When path exists: loads it (a fresh unbound coverage when that fails)
    // and, with mode 1, marks the file out of date.
    void Invalidate(const UNI::String& path, const UNI::String& id, coverage_access_mode mode);
    // Mode 1: a fresh coverage bound to path, and the file marked out of date.
    void Clear(const UNI::String& path, const UNI::String& id, coverage_access_mode mode);
    static bool GetOutOfDate(const UNI::String& path);
    static bool SetOutOfDate(const UNI::String& path);
    void SetNeedReload();

    // Results of IsPresent and Insert.
    enum CellResult : int { CellAdded = 0, CellFailed = 1, CellCovered = 2, CellNotCovered = 3 };

    bool IsEmpty();
    int IsPresent(uint64_t row, uint64_t column);
    int Insert(uint64_t row, uint64_t column);
    int Insert(uint64_t row, const std::vector<uint64_t>& columns);
    bool Delete(uint64_t row, uint64_t column);
    bool Enumerate(uint64_t row, uint64_t first, uint64_t last, std::vector<Interval>& intervals);
    // Walks the rows in document order; restart forgets the row cursor.
    bool Iterate(bool restart, uint64_t& row, std::vector<Interval>& intervals);

    // Row and column primitives; the row wrappers belong to the document.
    bool GetRow(uint64_t row, OrvTiXmlNode*& node);
    bool GetRowIt(uint64_t& row, OrvTiXmlNode*& cursor);
    bool GetCol(OrvTiXmlNode* node, std::vector<Interval>& intervals);
    bool SetRow(uint64_t row, OrvTiXmlNode*& node);
    bool SetCol(OrvTiXmlNode* node, const std::vector<Interval>& intervals);

    // The "timestamp" of the root, or the default date's text when it has
    // none; false without a root.
    bool GetDate(UNI::String& text);
    bool GetDate(Velmarsh::UTL::DateTime& date);
    bool SetDate(const Velmarsh::UTL::DateTime& date);
    static Velmarsh::UTL::DateTime GetDefaultLastUpdateCheckDate();

    // Appends page texts of at most pageSize cells each; false when the
    // coverage has no cell or pageSize is 0.
    bool DoPagination(uint32_t pageSize, std::vector<UNI::String>& pages, bool omitTimestamp);
    // One coverage per inner "root" of the outer "root" of the file. The list
    // is emptied first without deleting what it held; the caller owns the
    // new coverages.
    static bool Deserialize(const UNI::String& path, std::vector<OrvCoverage*>& coverages);

private:
    bool Syncronize_private(const UNI::String& path, const UNI::String& id,
                            coverage_access_mode mode);
    OrvTiXmlElement* Root();
    // Reads path (or, when it is missing or broken, its ".temp" copy, which
    // then becomes path again) into the document.
    bool ReadFile(const UNI::String& path);
    // Loads the row's intervals into the cell set.
    void ReadCells(OrvTiXmlNode* node);
    // Writes the cell set back as the row's tags.
    bool WriteCells(OrvTiXmlNode* node);

    std::unique_ptr<OrvTiXmlDocument> m_document;
    std::unique_ptr<OrvInterval> m_cells;
    OrvTiXmlNode* m_rowCursor = nullptr;
    bool m_needReload = false;
};

// The declaration and a "root" holding a copy of element, without whitespace
// between tags.
UNI::String CreateXMLDoc(const OrvTiXmlNode& element);
// Sets the integer attributes "min" and then "max" (low 32 bits, signed).
void ApplyMinMax(uint64_t min, uint64_t max, OrvTiXmlElement& element);

}  // namespace Orvane
