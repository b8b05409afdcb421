/*
 * Records which cells, addressed by row and column, are covered, in an XML tree held in memory and
 * tied to a file by the path stored as the document's value. Cell operations find the row's
 * element, load its intervals into the one shared m_cells and, after a change, write them back as
 * tags. A writable Syncronize loads a path and, called again with the same path, saves it. Marking
 * a file out of date renames it to a copy that loading can restore. DoPagination splits the tree
 * into XML texts of limited cell count, a form that Deserialize reads from a file.
 */
#include "engine/foundation/formats/orv_coverage.h"

#include <cstdio>
#include <iterator>
#include <list>
#include <string>

#include "engine/foundation/formats/interval_set.h"
#include "engine/foundation/formats/orv_ti_xml.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/utl_date_time.h"

namespace Orvane {

namespace {

// These names form the file format: the root holds row elements, and each row holds tags with an
// inclusive min and max. Cells 0 to 9 are one tag with min 0 and max 9.
const char kRoot[] = "root";
const char kRow[] = "node";
const char kRowIndex[] = "ndx";
const char kTag[] = "tag";
const char kMin[] = "min";
const char kMax[] = "max";
const char kId[] = "id";
const char kTimestamp[] = "timestamp";
const char kSafeCopySuffix[] = ".temp";

// The file holds the low 32 bits of a value as a signed integer.
int ToFileValue(uint64_t value) { return static_cast<int>(static_cast<uint32_t>(value)); }

// Sign-extends, so values below 2^31 and the top 2^31 of the 64-bit range come back as they were
// written: -1 in the file reads as 2^64 - 1.
uint64_t FromFileValue(int value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }

void AppendDeclaration(OrvTiXmlNode& document) {
    OrvTiXmlDeclaration declaration("1.0", "", "");
    document.InsertEndChild(declaration);
}

// Cells of an interval read by GetCol: at most 2^31, so sums stay exact.
uint64_t CellCount(const OrvCoverage::Interval& interval) {
    return interval.second - interval.first + 1;
}

}  // namespace

OrvCoverage::OrvCoverage(const UNI::String& id) { Create(UNI::String(), id); }

OrvCoverage::~OrvCoverage() = default;

bool OrvCoverage::Create(const UNI::String& path, const UNI::String& id) {
    m_cells = std::make_unique<OrvInterval>();
    m_rowCursor = nullptr;
    m_document = std::make_unique<OrvTiXmlDocument>(path);
    AppendDeclaration(*m_document);
    OrvTiXmlElement root(kRoot);
    if (!id.empty()) root.SetAttribute(kId, id.cString());
    m_document->InsertEndChild(root);
    return true;
}

OrvTiXmlElement* OrvCoverage::Root() {
    return m_document != nullptr ? m_document->FirstChildElement(kRoot) : nullptr;
}

bool OrvCoverage::ReadFile(const UNI::String& path) {
    if (Velmarsh::FileSystem::FileUtil::IsRegularFile(path) &&
        m_document->LoadFile(path, OrvTiXmlEncodingUnknown))
        return true;

    // The file is missing or broken. A copy left by marking it out of date
    // is the last good coverage: read it and put it back in place, so that a
    // stop between invalidating and saving never loses the coverage.
    const UNI::String safeCopy = path + kSafeCopySuffix;
    if (!Velmarsh::FileSystem::FileUtil::IsRegularFile(safeCopy)) return false;
    m_document->Clear();
    const bool loaded = m_document->LoadFile(safeCopy, OrvTiXmlEncodingUnknown);
    // The document must carry the real path, not the copy's: Save writes to this value, and Load
    // and Syncronize compare against it.
    m_document->SetValue(path);
    if (!loaded) return false;
    Velmarsh::FileSystem::Directory::Rename(safeCopy, path, false);
    return true;
}

bool OrvCoverage::Load(const UNI::String& path, const UNI::String& id) {
    // A tree that already belongs to this path is kept, unsaved changes included, and id is not
    // applied to it.
    if (m_document != nullptr && path == m_document->ValueStr() && !m_needReload) return true;

    m_rowCursor = nullptr;
    m_document = std::make_unique<OrvTiXmlDocument>(path);
    if (!ReadFile(path)) {
        m_document->Clear();
        // Read again next time: an empty document must not pass for the
        // file's content because its path matches.
        m_needReload = true;
        return false;
    }
    m_needReload = false;
    if (!id.empty()) {
        if (OrvTiXmlElement* root = Root()) {
            const char* current = root->Attribute(kId);
            if (current != nullptr && id != current) root->SetAttribute(kId, id.cString());
        }
    }
    return true;
}

bool OrvCoverage::Save() {
    if (m_document == nullptr) return false;
    const UNI::String path = m_document->ValueStr();
    if (path.empty()) return false;
    // The file is replaced as a whole, so a current file is never seen half
    // written and the copy of an out-of-date file stays until this succeeds.
    if (!m_document->PrintToOrvFile(path)) return false;
    const UNI::String safeCopy = path + kSafeCopySuffix;
    if (Velmarsh::FileSystem::FileUtil::IsRegularFile(safeCopy))
        Velmarsh::FileSystem::File::Delete(safeCopy);
    return true;
}

bool OrvCoverage::Syncronize(const UNI::String& path, const UNI::String& id,
                             coverage_access_mode mode) {
    const bool result = Syncronize_private(path, id, mode);
    if (result) {
        // The row cursor is one of the wrappers the flush deletes.
        m_rowCursor = nullptr;
        m_document->Flush();
    }
    return result;
}

// In writable mode a path the document already carries is saved, and another one is loaded. A
// failed writable load returns false but leaves an empty coverage tied to the path, so the next
// such call saves it. In any other mode a failed load still returns true.
bool OrvCoverage::Syncronize_private(const UNI::String& path, const UNI::String& id,
                                     coverage_access_mode mode) {
    if (mode == WritableAccess && path == m_document->ValueStr()) return Save();
    if (!Load(path, id) && mode == WritableAccess) {
        Create(path, id);
        return false;
    }
    return true;
}

// Loading has to come before the rename: afterwards ReadFile would find the copy and move it back,
// undoing the mark. If loading fails, the new document gets no path, so Save refuses it.
void OrvCoverage::Invalidate(const UNI::String& path, const UNI::String& id,
                             coverage_access_mode mode) {
    if (!Velmarsh::FileSystem::FileUtil::IsRegularFile(path)) return;
    if (!Load(path, id)) Create(UNI::String(), id);
    if (mode == WritableAccess) SetOutOfDate(path);
}

// Ties an empty coverage to the path but writes no file: the old one is only renamed, and its copy
// is deleted once a Save succeeds.
void OrvCoverage::Clear(const UNI::String& path, const UNI::String& id, coverage_access_mode mode) {
    if (mode != WritableAccess) return;
    Create(path, id);
    if (Velmarsh::FileSystem::FileUtil::IsRegularFile(path)) SetOutOfDate(path);
}

bool OrvCoverage::GetOutOfDate(const UNI::String& path) {
    return !Velmarsh::FileSystem::FileUtil::IsRegularFile(path);
}

bool OrvCoverage::SetOutOfDate(const UNI::String& path) {
    return Velmarsh::FileSystem::Directory::Rename(path, path + kSafeCopySuffix, false);
}

void OrvCoverage::SetNeedReload() { m_needReload = true; }

// ---------------------------------------------------------------------------
// Row and column primitives

bool OrvCoverage::GetRow(uint64_t row, OrvTiXmlNode*& node) {
    // Of two rows with the same index the first wins; node is set only on success.
    OrvTiXmlElement* root = Root();
    if (root == nullptr) return false;
    for (OrvTiXmlElement* child = root->FirstChildElement(kRow); child != nullptr;
         child = child->NextSiblingElement(kRow)) {
        int index = 0;
        if (child->QueryIntAttribute(kRowIndex, &index) != 0) continue;
        if (FromFileValue(index) != row) continue;
        node = child;
        return true;
    }
    return false;
}

bool OrvCoverage::GetRowIt(uint64_t& row, OrvTiXmlNode*& cursor) {
    OrvTiXmlElement* root = Root();
    if (root == nullptr) return false;
    OrvTiXmlElement* next =
        cursor == nullptr ? root->FirstChildElement(kRow) : cursor->NextSiblingElement(kRow);
    if (next == nullptr) return false;
    // The cursor moves on even past a row without a readable index, so that
    // the next call goes on after it.
    cursor = next;
    int index = 0;
    if (next->QueryIntAttribute(kRowIndex, &index) != 0) return false;
    row = FromFileValue(index);
    return true;
}

// False means that no usable tag was found. Min -5 with max -1 is kept, as both ends sign-extend
// alike; min -5 with max 3 is skipped, since -5 would read as a cell far above 3.
bool OrvCoverage::GetCol(OrvTiXmlNode* node, std::vector<Interval>& intervals) {
    intervals.clear();
    if (node == nullptr) return false;
    for (OrvTiXmlElement* tag = node->FirstChildElement(kTag); tag != nullptr;
         tag = tag->NextSiblingElement(kTag)) {
        int first = 0;
        int last = 0;
        if (tag->QueryIntAttribute(kMin, &first) != 0 || tag->QueryIntAttribute(kMax, &last) != 0)
            continue;
        // A tag whose max lies before its min, or that runs from a
        // non-negative min to a negative max (an interval that does not read
        // back in one piece once sign-extended), holds no cells; taken in, it
        // would make the cell counts of pagination wrap.
        if (last < first || (first >= 0) != (last >= 0)) continue;
        intervals.emplace_back(FromFileValue(first), FromFileValue(last));
    }
    return !intervals.empty();
}

bool OrvCoverage::SetRow(uint64_t row, OrvTiXmlNode*& node) {
    OrvTiXmlElement* root = Root();
    if (root == nullptr) return false;
    OrvTiXmlElement fresh(kRow);
    fresh.SetAttribute(kRowIndex, ToFileValue(row));
    // InsertEndChild stores a copy, so the caller gets the copy's address and not that of the
    // local element. Nothing here looks for an existing row; callers try GetRow first.
    OrvTiXmlNode* copy = root->InsertEndChild(fresh);
    if (copy == nullptr) return false;
    node = copy;
    return true;
}

bool OrvCoverage::SetCol(OrvTiXmlNode* node, const std::vector<Interval>& intervals) {
    if (node == nullptr) return false;
    // Relies on Clear dropping the child tags but not the attributes, as the row must keep its
    // index. A failed insert below leaves the row with only the tags written so far.
    node->Clear();
    for (const Interval& interval : intervals) {
        OrvTiXmlElement tag(kTag);
        ApplyMinMax(interval.first, interval.second, tag);
        if (node->InsertEndChild(tag) == nullptr) return false;
    }
    return true;
}

// The cell operations share m_cells, so a change must be written back before another row is
// loaded. A row without usable tags loads an empty set, hence the ignored result.
void OrvCoverage::ReadCells(OrvTiXmlNode* node) {
    std::vector<Interval> intervals;
    GetCol(node, intervals);
    m_cells->Load(intervals);
}

bool OrvCoverage::WriteCells(OrvTiXmlNode* node) {
    std::vector<Interval> intervals;
    m_cells->Enumerate(intervals);
    return SetCol(node, intervals);
}

// ---------------------------------------------------------------------------
// Cell operations

bool OrvCoverage::IsEmpty() {
    OrvTiXmlNode* cursor = nullptr;
    uint64_t row = 0;
    std::vector<Interval> intervals;
    while (GetRowIt(row, cursor)) {
        if (GetCol(cursor, intervals)) return false;
    }
    return true;
}

int OrvCoverage::IsPresent(uint64_t row, uint64_t column) {
    OrvTiXmlNode* node = nullptr;
    if (!GetRow(row, node)) return CellNotCovered;
    ReadCells(node);
    return m_cells->IsPresent(column) ? CellCovered : CellNotCovered;
}

int OrvCoverage::Insert(uint64_t row, uint64_t column) {
    OrvTiXmlNode* node = nullptr;
    if (!GetRow(row, node) && !SetRow(row, node)) return CellFailed;
    ReadCells(node);
    if (!m_cells->Insert(column)) return CellCovered;
    return WriteCells(node) ? CellAdded : CellFailed;
}

// CellCovered means that at least one column was already there, not that nothing was added: with 1
// to 3 covered, inserting 3 and 4 stores 4 and returns CellCovered. A new column listed twice also
// gives CellCovered.
int OrvCoverage::Insert(uint64_t row, const std::vector<uint64_t>& columns) {
    OrvTiXmlNode* node = nullptr;
    if (!GetRow(row, node) && !SetRow(row, node)) return CellFailed;
    ReadCells(node);
    bool anyCovered = false;
    for (uint64_t column : columns) {
        if (!m_cells->Insert(column)) anyCovered = true;
    }
    if (!WriteCells(node)) return CellFailed;
    return anyCovered ? CellCovered : CellAdded;
}

bool OrvCoverage::Delete(uint64_t row, uint64_t column) {
    OrvTiXmlNode* node = nullptr;
    if (!GetRow(row, node)) return false;
    ReadCells(node);
    if (!m_cells->Delete(column)) return false;
    return WriteCells(node);
}

bool OrvCoverage::Enumerate(uint64_t row, uint64_t first, uint64_t last,
                            std::vector<Interval>& intervals) {
    intervals.clear();
    OrvTiXmlNode* node = nullptr;
    if (!GetRow(row, node)) return false;
    std::vector<Interval> cells;
    if (!GetCol(node, cells)) return false;
    m_cells->Load(cells);
    return m_cells->Enumerate(first, last, intervals);
}

// The cursor is kept between calls; when Create, Load or Syncronize has reset it, iteration begins
// at the first row even without restart. False marks the end, but also a row with no readable
// index or cells, and then the next call goes on behind it.
bool OrvCoverage::Iterate(bool restart, uint64_t& row, std::vector<Interval>& intervals) {
    if (restart) m_rowCursor = nullptr;
    if (!GetRowIt(row, m_rowCursor)) return false;
    return GetCol(m_rowCursor, intervals);
}

// ---------------------------------------------------------------------------
// Check date

bool OrvCoverage::GetDate(UNI::String& text) {
    OrvTiXmlElement* root = Root();
    if (root == nullptr) return false;
    if (const char* stamp = root->Attribute(kTimestamp)) {
        text = stamp;
    } else {
        text = GetDefaultLastUpdateCheckDate().ToString();
    }
    return true;
}

bool OrvCoverage::GetDate(Velmarsh::UTL::DateTime& date) {
    UNI::String text;
    const bool found = GetDate(text);
    if (found) date.FromString(text, Velmarsh::UTL::DateStringIso);
    return found;
}

bool OrvCoverage::SetDate(const Velmarsh::UTL::DateTime& date) {
    OrvTiXmlElement* root = Root();
    if (root == nullptr) return false;
    root->SetAttribute(kTimestamp, date.ToString().cString());
    return true;
}

Velmarsh::UTL::DateTime OrvCoverage::GetDefaultLastUpdateCheckDate() {
    return Velmarsh::UTL::DateTime(2011, 10, 25, 0, 0, 0, 0);
}

// ---------------------------------------------------------------------------
// Pages and lists

bool OrvCoverage::DoPagination(uint32_t pageSize, std::vector<UNI::String>& pages,
                               bool omitTimestamp) {
    // A page must hold at least one cell, or splitting would never end.
    if (pageSize == 0) return false;
    // Pages are filled in row order. With a page size of 10, a first row of 4 cells fits whole; a
    // second row holding 0 to 3 and 10 to 19 brings the total to 18, so room is 6. The page gets 0
    // to 3 and 10 to 11, and 12 to 19 become a rest row that starts the next page with 8 cells.
    if (IsEmpty()) return false;
    OrvTiXmlElement* root = Root();
    if (root == nullptr) return false;

    OrvTiXmlElement page(kRoot);
    const char* id = root->Attribute(kId);
    page.SetAttribute(kId, id != nullptr ? id : "");
    const char* stamp = root->Attribute(kTimestamp);
    if (stamp != nullptr && *stamp != '\0' && !omitTimestamp) page.SetAttribute(kTimestamp, stamp);

    // Rows split across pages leave a rest row behind, handled next; the
    // rest rows are owned here, the document's rows by the document.
    std::list<OrvTiXmlNode*> work;
    std::vector<std::unique_ptr<OrvTiXmlNode>> restRows;
    for (OrvTiXmlElement* row = root->FirstChildElement(kRow); row != nullptr;
         row = row->NextSiblingElement(kRow)) {
        work.push_back(row);
    }

    // Counted in 64 bits: a sum of cell counts never wraps back below the
    // page size.
    uint64_t pageCount = 0;
    std::vector<Interval> intervals;
    for (auto entry = work.begin(); entry != work.end(); ++entry) {
        if (!GetCol(*entry, intervals)) continue;
        uint64_t cells = 0;
        for (const Interval& interval : intervals) cells += CellCount(interval);
        const uint64_t total = pageCount + cells;
        // A row that fills the page exactly takes the split path too: it closes the page and
        // leaves a rest row without tags, which GetCol then skips.
        if (total < pageSize) {
            page.InsertEndChild(**entry);
            pageCount = total;
            continue;
        }

        // At least 1, because pageCount stays below pageSize, and no more than this row's cells,
        // so the page is filled exactly.
        uint64_t room = pageSize - pageCount;
        OrvTiXmlElement pageRow(kRow);
        OrvTiXmlElement* source = (*entry)->ToElement();
        if (const char* index = source != nullptr ? source->Attribute(kRowIndex) : nullptr) {
            pageRow.SetAttribute(kRowIndex, index);
        }
        // The clone keeps the row's index, so both parts name the same row; its old tags go before
        // the remaining ones are added.
        std::unique_ptr<OrvTiXmlNode> rest((*entry)->Clone());
        while (OrvTiXmlElement* tag = rest->FirstChildElement(kTag)) rest->RemoveChild(tag);

        for (const Interval& interval : intervals) {
            const uint64_t cellsHere = CellCount(interval);
            OrvTiXmlElement pageTag(kTag);
            OrvTiXmlElement restTag(kTag);
            if (room >= cellsHere) {
                ApplyMinMax(interval.first, interval.second, pageTag);
                pageRow.InsertEndChild(pageTag);
                room -= cellsHere;
            } else {
                // Both ends are inclusive, so with no room left a split would give a page tag
                // ending one before its start.
                if (room != 0) {
                    ApplyMinMax(interval.first, interval.first + room - 1, pageTag);
                    pageRow.InsertEndChild(pageTag);
                    ApplyMinMax(interval.first + room, interval.second, restTag);
                } else {
                    ApplyMinMax(interval.first, interval.second, restTag);
                }
                rest->InsertEndChild(restTag);
                room = 0;
            }
        }
        page.InsertEndChild(pageRow);
        pages.push_back(CreateXMLDoc(page));
        // A list keeps entry valid during the insert, and placing the rest right behind it makes
        // the loop take it next, before later rows.
        work.insert(std::next(entry), rest.get());
        restRows.push_back(std::move(rest));
        // The element is used again for the next page: its rows go, while the id and timestamp
        // attributes have to stay.
        page.Clear();
        pageCount = 0;
    }
    if (pageCount != 0) pages.push_back(CreateXMLDoc(page));
    return true;
}

// Expects an outer root around inner roots, as CreateXMLDoc writes it, and makes one coverage
// without a path from each. The caller owns the returned pointers; the clear at the start deletes
// no objects.
bool OrvCoverage::Deserialize(const UNI::String& path, std::vector<OrvCoverage*>& coverages) {
    coverages.clear();
    OrvTiXmlDocument document;
    if (!document.LoadFile(path, OrvTiXmlEncodingUnknown) || document.RootElement() == nullptr)
        return false;
    OrvTiXmlElement* outer = document.FirstChildElement(kRoot);
    if (outer == nullptr) return false;
    for (OrvTiXmlElement* inner = outer->FirstChildElement(kRoot); inner != nullptr;
         inner = inner->NextSiblingElement(kRoot)) {
        auto coverage = std::make_unique<OrvCoverage>(UNI::String());
        OrvTiXmlElement* root = coverage->Root();
        if (root == nullptr || coverage->m_document->ReplaceChild(root, *inner) == nullptr)
            continue;
        coverages.push_back(coverage.release());
    }
    return !coverages.empty();
}

// InsertEndChild copies, so element must be in outer before outer goes into the document.
UNI::String CreateXMLDoc(const OrvTiXmlNode& element) {
    OrvTiXmlDocument document;
    AppendDeclaration(document);
    OrvTiXmlElement outer(kRoot);
    outer.InsertEndChild(element);
    document.InsertEndChild(outer);
    OrvTiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    document.Accept(&printer);
    return UNI::String(printer.CStr());
}

// Both ends are inclusive and keep only their low 32 bits.
void ApplyMinMax(uint64_t min, uint64_t max, OrvTiXmlElement& element) {
    element.SetAttribute(kMin, ToFileValue(min));
    element.SetAttribute(kMax, ToFileValue(max));
}

}  // namespace Orvane
