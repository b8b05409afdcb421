/*
 * Builds little-endian byte images of port tables, aerial-photo indexes and station records.
 * WriteBPTable collects its sections in memory, using offsets local to a section, then places them
 * one after another and fills in the offsets that depend on the final placement. Two wrappers put
 * a file header or a whole chart in front of that table and shift the reported layout by the
 * length of the prefix. The Encode functions make the data bytes of station records; TcStation
 * wraps such bytes in a record that a table's station sections accept.
 */
#include "tools/chartwriter/port_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>
#include <utility>

namespace chartwriter {

void PutU8(std::vector<uint8_t>& v, uint8_t x) { v.push_back(x); }

// Low byte first: 0x1234 is stored as 34 12.
void PutU16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

void PutU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
    }
}

namespace {

// The zero byte ends the string for a reader, since the offsets that point here carry no length.
void PutString(std::vector<uint8_t>& v, const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
    v.push_back(0);
}

// Overwrites four bytes that must already exist; at() throws std::out_of_range if they do not. The
// later patching steps rely on space reserved beforehand.
void Set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        v.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(x >> (8 * i));
    }
}

// A section in the making: header fields and the bytes after the header.
struct Section {
    // Also the key by which omitTypes and the reported layout find the section.
    uint16_t type = 0;
    // Goes into the header as given; the body is not checked against it.
    uint16_t recordSize = 0;
    // Callers cast list sizes to this 16-bit field, so a list needs fewer than 65536 entries to be
    // counted exactly.
    uint16_t count = 0;
    std::vector<uint8_t> body;

    // Puts a 12-byte header before the body: total length including the header, type, a zero word,
    // record size and count. A 16-byte body gives the length 28. This header is why section-local
    // offsets start at 12 in the code below.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        PutU32(out, static_cast<uint32_t>(12 + body.size()));
        PutU16(out, type);
        PutU16(out, 0);
        PutU16(out, recordSize);
        PutU16(out, count);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

std::string Folded(const std::string& s) {
    std::string f = s;
    for (char& c : f) {
        // The cast to unsigned char matters: std::tolower is undefined for negative values, which
        // bytes from 0x80 up can be when char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return f;
}

}  // namespace

// Works in two stages. Sections are first collected with their internal offsets complete and zeros
// where the position of another section belongs; then they are appended to the output and those
// zeros are patched. Final positions count from the start of the returned buffer, so a non-zero
// headerLength is included in them. layoutOut may be null.
std::vector<uint8_t> WriteBPTable(const BPTableSpec& spec, BPTableLayout* layoutOut,
                                  uint16_t headerLength) {
    BPTableLayout layout;
    std::vector<Section> sections;
    // Sections whose records hold table-relative offsets of other sections,
    // patched once everything is placed: {section index, byte in body, target}.
    struct Patch {
        size_t section;
        size_t at;
        size_t target;
    };
    // Targets are indexes into `sections`, so the order of that vector must not change once a
    // patch has been recorded.
    std::vector<Patch> patches;

    const size_t portCount = spec.ports.size();
    constexpr uint16_t kPortRecord = 12;
    constexpr uint16_t kPositionRecord = 12;
    constexpr uint16_t kNameRecord = 12;

    // Languages (2) and their text tables (3).
    size_t languageSection = 0;
    std::vector<size_t> textSections;
    if (spec.writeLanguages) {
        Section lang{2, 8, static_cast<uint16_t>(spec.languages.size()), {}};
        std::vector<uint8_t> names;
        // Names follow the 8-byte records. With two languages they start at 12 + 16 = 28, and a
        // first name of seven letters plus its zero byte puts the second at 36. The field is 16
        // bits wide, so these offsets must stay below 65536.
        const uint32_t namesAt = 12 + 8 * static_cast<uint32_t>(spec.languages.size());
        for (size_t i = 0; i < spec.languages.size(); ++i) {
            PutU16(lang.body, spec.languages[i].code);
            // Room for the position of the language's text table, patched at the end.
            PutU32(lang.body, 0);
            PutU16(lang.body, static_cast<uint16_t>(namesAt + names.size()));
            PutString(names, spec.languages[i].name);
        }
        lang.body.insert(lang.body.end(), names.begin(), names.end());
        languageSection = sections.size();
        sections.push_back(lang);
    }
    // Text tables are written even when the language section is left out; then nothing points to
    // them, but the layout still reports them.
    for (const BPLanguage& l : spec.languages) {
        Section text{3, 2, static_cast<uint16_t>(l.texts.size()), {}};
        std::vector<uint8_t> strings;
        // Strings follow the 2-byte offsets. For the texts "A" and "BC" the offsets are 16 and 18.
        const uint32_t stringsAt = 12 + 2 * static_cast<uint32_t>(l.texts.size());
        for (const std::string& s : l.texts) {
            PutU16(text.body, static_cast<uint16_t>(stringsAt + strings.size()));
            PutString(strings, s);
        }
        text.body.insert(text.body.end(), strings.begin(), strings.end());
        textSections.push_back(sections.size());
        sections.push_back(text);
    }
    if (spec.writeLanguages) {
        for (size_t i = 0; i < spec.languages.size(); ++i) {
            // Byte 2 of the 8-byte record, just after the language code. This waits until the text
            // loop is done because textSections is filled there.
            patches.push_back({languageSection, 8 * i + 2, textSections[i]});
        }
    }

    // Graphic modes (4) and icon tables (5).
    Section modes{4, 6, static_cast<uint16_t>(spec.graphicModes.size()), {}};
    for (const BPGraphicMode& m : spec.graphicModes) {
        PutU16(modes.body, m.mode);
        PutU32(modes.body, 0);
    }
    const size_t modeSection = sections.size();
    sections.push_back(modes);
    std::vector<size_t> iconSections;
    for (size_t i = 0; i < spec.graphicModes.size(); ++i) {
        const BPGraphicMode& m = spec.graphicModes[i];
        Section icons{5, m.recordSize, static_cast<uint16_t>(m.icons.size()), {}};
        for (const BPIcon& icon : m.icons) {
            PutU16(icons.body, icon.code);
            std::vector<uint8_t> data = icon.data;
            // The icon code takes the first two bytes of a record, so the data is cut or
            // zero-padded to the rest: a record size of 34 leaves 32 bytes. The test keeps a size
            // below 2 from wrapping around to a huge length.
            data.resize(m.recordSize >= 2 ? m.recordSize - 2u : 0u, 0);
            icons.body.insert(icons.body.end(), data.begin(), data.end());
        }
        // sections.size() is the index this icon table is about to get, so the patch must be
        // recorded before the push_back.
        patches.push_back({modeSection, 6 * i + 2, sections.size()});
        iconSections.push_back(sections.size());
        sections.push_back(icons);
    }

    // Groups (6) and items (7).
    for (uint16_t type : {uint16_t{6}, uint16_t{7}}) {
        const std::vector<BPService>& list = type == 6 ? spec.groups : spec.items;
        Section s{type, 6, static_cast<uint16_t>(list.size()), {}};
        for (const BPService& r : list) {
            PutU16(s.body, r.icon);
            PutU16(s.body, r.text);
            PutU16(s.body, r.parent);
        }
        sections.push_back(s);
    }

    // Positions (8) sorted by x, names (9) sorted ignoring case, ports (10).
    std::vector<size_t> byX(portCount);
    std::iota(byX.begin(), byX.end(), 0);
    // byX lists port indexes in order of x; the stable sort keeps ports with equal x in the order
    // of the spec.
    std::stable_sort(byX.begin(), byX.end(),
                     [&](size_t a, size_t b) { return spec.ports[a].x < spec.ports[b].x; });
    std::vector<size_t> byName(portCount);
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(), [&](size_t a, size_t b) {
        return Folded(spec.ports[a].name) < Folded(spec.ports[b].name);
    });
    // Section-local offsets of a port's position and name records, indexed by port number in the
    // spec. The sorted loops fill them so that the ports section, which keeps spec order, can
    // point back.
    std::vector<uint32_t> positionOf(portCount);
    std::vector<uint32_t> nameOf(portCount);
    // Offset of a port's entry within section 10. It depends on the index alone, so positions and
    // names can refer to entries before that section is built: port 2 is at 12 + 24 = 36.
    auto entryOf = [&](size_t port) { return 12 + kPortRecord * static_cast<uint32_t>(port); };

    Section positions{8, kPositionRecord, static_cast<uint16_t>(portCount), {}};
    for (size_t r = 0; r < portCount; ++r) {
        const BPPort& p = spec.ports[byX[r]];
        // Turns the sort order around. For ports with x = 30 and 10, byX is {1, 0}, so port 1 gets
        // offset 12 and port 0 gets 24.
        positionOf[byX[r]] = 12 + kPositionRecord * static_cast<uint32_t>(r);
        PutU32(positions.body, static_cast<uint32_t>(p.x));
        PutU32(positions.body, static_cast<uint32_t>(p.y));
        PutU32(positions.body, entryOf(byX[r]));
    }
    sections.push_back(positions);

    Section names{9, kNameRecord, static_cast<uint16_t>(portCount), {}};
    std::vector<uint8_t> nameStrings;
    const uint32_t nameStringsAt = 12 + kNameRecord * static_cast<uint32_t>(portCount);
    for (size_t r = 0; r < portCount; ++r) {
        const BPPort& p = spec.ports[byName[r]];
        nameOf[byName[r]] = 12 + kNameRecord * static_cast<uint32_t>(r);
        PutU32(names.body, static_cast<uint32_t>(nameStringsAt + nameStrings.size()));
        // mainPort counts from 1; zero or less means none and is written as 0, which cannot be
        // mistaken for an entry because the section header lies there.
        PutU32(names.body, p.mainPort > 0 ? entryOf(static_cast<size_t>(p.mainPort - 1)) : 0);
        PutU32(names.body, entryOf(byName[r]));
        PutString(nameStrings, p.name);
    }
    names.body.insert(names.body.end(), nameStrings.begin(), nameStrings.end());
    sections.push_back(names);

    Section ports{10, kPortRecord, static_cast<uint16_t>(portCount), {}};
    std::vector<uint8_t> data;
    // Variable-length port data follows the fixed entries, so an entry keeps its predictable place
    // whatever the number of services.
    const uint32_t dataAt = 12 + kPortRecord * static_cast<uint32_t>(portCount);
    for (size_t i = 0; i < portCount; ++i) {
        const BPPort& p = spec.ports[i];
        const uint32_t at = dataAt + static_cast<uint32_t>(data.size());
        // Both layout lists hold section-local offsets for now; the start of the ports section is
        // added once it is known.
        layout.portEntries.push_back(entryOf(i));
        layout.portData.push_back(at);
        PutU32(ports.body, at);
        PutU32(ports.body, positionOf[i]);
        PutU32(ports.body, nameOf[i]);
        PutU16(data, p.flags);
        PutU16(data, static_cast<uint16_t>(p.iconDx));
        PutU16(data, static_cast<uint16_t>(p.iconDy));
        // An override changes just the stored count; the real service entries are still written
        // after it.
        PutU16(data, p.serviceCountOverride.value_or(static_cast<uint16_t>(p.services.size())));
        for (const BPServiceEntry& e : p.services) {
            PutU16(data, e.item);
            PutU32(data, e.offset);
        }
    }
    ports.body.insert(ports.body.end(), data.begin(), data.end());
    sections.push_back(ports);

    if (spec.writeServiceMap) {
        Section map{11, 4, static_cast<uint16_t>(spec.serviceMap.size()), {}};
        for (const auto& [type, item] : spec.serviceMap) {
            PutU16(map.body, type);
            PutU16(map.body, item);
        }
        sections.push_back(map);
    }

    if (!spec.commonData.empty()) {
        Section common{12, 8, static_cast<uint16_t>(spec.commonData.size()), {}};
        std::vector<uint8_t> bytes;
        const uint32_t bytesAt = 12 + 8 * static_cast<uint32_t>(spec.commonData.size());
        for (const auto& [key, value] : spec.commonData) {
            PutU16(common.body, key);
            // Values are stored with a length and no terminator, so they may contain zero bytes.
            PutU16(common.body, static_cast<uint16_t>(value.size()));
            PutU32(common.body, static_cast<uint32_t>(bytesAt + bytes.size()));
            bytes.insert(bytes.end(), value.begin(), value.end());
        }
        common.body.insert(common.body.end(), bytes.begin(), bytes.end());
        sections.push_back(common);
    }

    for (const auto& [type, records] : spec.stationSections) {
        Section s{type, 6, static_cast<uint16_t>(records.size()), {}};
        std::vector<uint8_t> blocks;
        const uint32_t blocksAt = 12 + 6 * static_cast<uint32_t>(records.size());
        for (const BPStationRecord& r : records) {
            PutU16(s.body, r.first);
            // Points to a block of 8 header bytes followed by the data. With two records the
            // blocks start at 24; if the first holds 10 data bytes it takes 18, and the second
            // starts at 42.
            PutU32(s.body, static_cast<uint32_t>(blocksAt + blocks.size()));
            PutU16(blocks, r.blockWord);
            PutU32(blocks, r.blockLong);
            PutU16(blocks, static_cast<uint16_t>(r.data.size()));
            blocks.insert(blocks.end(), r.data.begin(), r.data.end());
        }
        s.body.insert(s.body.end(), blocks.begin(), blocks.end());
        sections.push_back(s);
    }

    if (spec.writeObjectLists) {
        Section s{15, 4, static_cast<uint16_t>(spec.objectLists.size()), {}};
        std::vector<uint8_t> blocks;
        const uint32_t blocksAt = 12 + 4 * static_cast<uint32_t>(spec.objectLists.size());
        for (const std::vector<BPObjectBlock>& port : spec.objectLists) {
            // No block count is stored per port: a port's blocks run up to the next port's offset.
            // A port without blocks therefore has the same offset as the port after it.
            PutU32(s.body, static_cast<uint32_t>(blocksAt + blocks.size()));
            for (const BPObjectBlock& b : port) {
                PutU32(blocks, static_cast<uint32_t>(b.entries.size()));
                PutU16(blocks, b.code);
                for (const BPObjectEntry& e : b.entries) {
                    PutU16(blocks, e.fileIndex);
                    PutU32(blocks, e.value);
                }
            }
        }
        s.body.insert(s.body.end(), blocks.begin(), blocks.end());
        PutU32(s.body, 0);  // the last port's blocks end 4 bytes before the section end
        sections.push_back(s);
    }

    if (!spec.externalFiles.empty()) {
        Section s{16, 4, static_cast<uint16_t>(spec.externalFiles.size()), {}};
        std::vector<uint8_t> strings;
        const uint32_t stringsAt = 12 + 4 * static_cast<uint32_t>(spec.externalFiles.size());
        for (const std::string& f : spec.externalFiles) {
            PutU32(s.body, static_cast<uint32_t>(stringsAt + strings.size()));
            PutString(strings, f);
        }
        s.body.insert(s.body.end(), strings.begin(), strings.end());
        sections.push_back(s);
    }

    if (!spec.attributeSections.empty()) {
        Section descs{17, 8, static_cast<uint16_t>(spec.attributeSections.size()), {}};
        std::vector<uint8_t> lists;
        const uint32_t listsAt = 12 + 8 * static_cast<uint32_t>(spec.attributeSections.size());
        for (const BPAttributeSection& a : spec.attributeSections) {
            PutU32(descs.body, a.type);
            PutU32(descs.body, static_cast<uint32_t>(listsAt + lists.size()));
            PutU16(lists, 0);
            for (const BPDescriptor& d : a.descriptors) {
                PutU8(lists, d.type);
                PutU8(lists, d.kind);
                PutU16(lists, d.nameText);
                // The number of enum texts fits one byte, up to 255. Other descriptor types store
                // 0 and no ids follow, so the next descriptor starts right after this byte.
                PutU8(lists, d.type == 0 ? static_cast<uint8_t>(d.enumTexts.size()) : 0);
                if (d.type == 0) {
                    for (uint16_t id : d.enumTexts) {
                        PutU16(lists, id);
                    }
                }
            }
        }
        descs.body.insert(descs.body.end(), lists.begin(), lists.end());
        sections.push_back(descs);
        for (const BPAttributeSection& a : spec.attributeSections) {
            Section s{a.type, 8, static_cast<uint16_t>(a.records.size()), {}};
            std::vector<uint8_t> streams;
            const uint32_t streamsAt = 12 + 8 * static_cast<uint32_t>(a.records.size());
            for (const std::vector<uint8_t>& r : a.records) {
                // A record is a pair of start and end offsets, the end being one past the last
                // byte. Two streams of 5 and 3 bytes give 28..33 and 33..36; an empty stream has
                // equal offsets.
                PutU32(s.body, static_cast<uint32_t>(streamsAt + streams.size()));
                streams.insert(streams.end(), r.begin(), r.end());
                PutU32(s.body, static_cast<uint32_t>(streamsAt + streams.size()));
            }
            s.body.insert(s.body.end(), streams.begin(), streams.end());
            sections.push_back(s);
        }
    }

    // Raw sections are copied with the caller's own record size and count, so they can disagree
    // with the body. Coming last, they do not displace the regular sections in the layout.
    for (const BPRawSection& r : spec.extraSections) {
        sections.push_back(Section{r.type, r.recordSize, r.count, r.body});
    }

    // Directory, then the sections in order.
    std::vector<size_t> listed;
    // An omitted type loses just its directory entry. Its bytes are still written and patched
    // references to it still resolve.
    for (size_t i = 0; i < sections.size(); ++i) {
        if (std::find(spec.omitTypes.begin(), spec.omitTypes.end(), sections[i].type) ==
            spec.omitTypes.end()) {
            listed.push_back(i);
        }
    }
    std::vector<uint8_t> out;
    if (headerLength > 0) {
        out.resize(headerLength, 0);
        out[0] = static_cast<uint8_t>(headerLength);
        out[1] = static_cast<uint8_t>(headerLength >> 8);
        // The mark takes bytes 4 to 7, so a shorter header goes without it; Set32 would throw
        // there.
        if (headerLength >= 8) {
            Set32(out, 4, kPresenceMark);
        }
    }
    layout.directory = static_cast<uint32_t>(out.size());
    // The directory is eight zero bytes, a zero word, the section count and one 32-bit offset per
    // listed section. Without a file header, three listed sections put the first section at 8 + 4
    // + 12 = 24.
    out.resize(out.size() + 8, 0);
    PutU16(out, 0);
    // The override changes the count word alone; the offsets that follow still match `listed`.
    PutU16(out, spec.sectionCountOverride.value_or(static_cast<uint16_t>(listed.size())));
    const size_t offsetsAt = out.size();
    // Reserved now and filled after placement, because the length of this list itself moves the
    // sections.
    out.resize(out.size() + 4 * listed.size(), 0);
    std::vector<uint32_t> startOf(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        startOf[i] = static_cast<uint32_t>(out.size());
        // The first section of a type is the one reported. Types that occur repeatedly, such as
        // text and icon tables, have lists of their own in the layout.
        if (layout.sections.count(sections[i].type) == 0) {
            layout.sections[sections[i].type] = startOf[i];
        }
        const std::vector<uint8_t> bytes = sections[i].Bytes();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    for (size_t k = 0; k < listed.size(); ++k) {
        Set32(out, offsetsAt + 4 * k, startOf[listed[k]]);
    }
    for (const Patch& p : patches) {
        // The 12 skips the section header, as `at` counts from the body. For graphic mode 1 in a
        // section placed at 100, `at` is 8 and the value goes to 120.
        Set32(out, startOf[p.section] + 12 + p.at, startOf[p.target]);
    }
    for (size_t i : textSections) {
        layout.textTables.push_back(startOf[i]);
    }
    for (size_t i : iconSections) {
        layout.iconTables.push_back(startOf[i]);
    }
    // The ports section is added before any caller-defined section, so the first type-10 entry is
    // the one built above.
    const uint32_t portsStart = layout.sections.count(10) ? layout.sections[10] : 0;
    for (uint32_t& e : layout.portEntries) {
        e += portsStart;
    }
    for (uint32_t& d : layout.portData) {
        d += portsStart;
    }
    layout.size = static_cast<uint32_t>(out.size());
    if (layoutOut != nullptr) {
        *layoutOut = layout;
    }
    return out;
}

// Produces 58 bytes; WriteBPStandaloneFile adds that same number to its layout, so the two must
// change together.
std::vector<uint8_t> WriteBPFileHeader(const BPFileHeader& h) {
    std::vector<uint8_t> out;
    PutU16(out, h.length);
    PutU8(out, h.byte1);
    PutU8(out, h.byte2);
    PutU32(out, h.presence);
    // Writes exactly n bytes: longer text is cut, shorter text is filled with zeros, and a text of
    // full length has no terminator.
    auto fixed = [&](const std::string& s, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            out.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
        }
    };
    fixed(h.fileCode, 8);
    fixed(h.firstDate, 6);
    PutU16(out, 0);
    fixed(h.secondDate, 6);
    PutU16(out, 0);
    PutU16(out, h.number1);
    PutU16(out, h.number2);
    PutU16(out, h.number3);
    fixed(h.text, 20);
    // Replaces the last four bytes of the 20-byte text field, so at most 16 characters of the text
    // remain.
    Set32(out, 54, h.tableBase);
    return out;
}

// The offsets stored inside the table are left as WriteBPTable wrote them; just the reported
// layout is moved, so that a caller can index the whole file with it.
std::vector<uint8_t> WriteBPStandaloneFile(const BPTableSpec& spec, BPTableLayout* layout) {
    std::vector<uint8_t> out = WriteBPFileHeader(BPFileHeader{});
    const std::vector<uint8_t> table = WriteBPTable(spec, layout);
    out.insert(out.end(), table.begin(), table.end());
    if (layout != nullptr) {
        // 58 is the length of the file header written above. layout->size is not moved and stays
        // the length of the table alone.
        for (auto& [type, at] : layout->sections) {
            at += 58;
        }
        for (uint32_t* list : {&layout->directory}) {
            *list += 58;
        }
        for (std::vector<uint32_t>* v :
             {&layout->textTables, &layout->iconTables, &layout->portEntries, &layout->portData}) {
            for (uint32_t& x : *v) {
                x += 58;
            }
        }
    }
    return out;
}

// The header is part of the table's buffer here, so stored offsets and the layout both count from
// the start of the file and need no shift.
std::vector<uint8_t> WriteBP2File(const BPTableSpec& spec, BPTableLayout* layout,
                                  uint16_t headerLength) {
    return WriteBPTable(spec, layout, headerLength);
}

// The table's address equals the chart's length, yet must be stored inside the chart. So the chart
// is written twice: once with zeros to learn its length, then with the real address. `chart` is a
// copy, so the caller's spec stays unchanged. `address` must not be null; `layout` may be.
std::vector<uint8_t> WriteChartWithBPTable(const BPTableSpec& spec, ChartSpec chart,
                                           uint32_t* address, BPTableLayout* layout,
                                           const std::vector<uint32_t>& extra) {
    ChartSpec::Raw directory;
    directory.type = 6;
    // The placeholder must be as long as the final body, or the second pass would move the end of
    // the chart. Two extra values make 12 bytes in both passes.
    directory.body.assign(4 * (1 + extra.size()), 0);
    // Inserted in front so that front() finds it again for the second pass.
    chart.before.insert(chart.before.begin(), directory);
    std::vector<uint8_t> bytes = WriteChart(chart);
    const uint32_t base = static_cast<uint32_t>(bytes.size());
    std::vector<uint8_t> body;
    PutU32(body, base);
    for (uint32_t e : extra) {
        PutU32(body, e);
    }
    // The first pass fixed the length, so this changes values without moving anything.
    chart.before.front().body = body;
    bytes = WriteChart(chart);
    const std::vector<uint8_t> table = WriteBPTable(spec, layout);
    bytes.insert(bytes.end(), table.begin(), table.end());
    if (layout != nullptr) {
        for (auto& [type, at] : layout->sections) {
            at += base;
        }
        layout->directory += base;
        for (std::vector<uint32_t>* v :
             {&layout->textTables, &layout->iconTables, &layout->portEntries, &layout->portData}) {
            for (uint32_t& x : *v) {
                x += base;
            }
        }
    }
    *address = base;
    return bytes;
}

// ---- Aerial-photo index ----

APChainItem Photo(const APPhoto& photo) {
    APChainItem item;
    item.kind = APChainItem::kPhoto;
    item.photo = photo;
    return item;
}

APChainItem Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int covers) {
    APChainItem item;
    item.kind = APChainItem::kBox;
    item.box = {x1, y1, x2, y2};
    item.covers = covers;
    return item;
}

// Writes the chart information through WriteChart, then adds its own index and record chain.
// Labels let the index and the boxes point to records that come later; Finish turns them into
// offsets.
std::vector<uint8_t> WriteAerialIndex(const APIndexSpec& spec, APIndexLayout* layoutOut) {
    ChartSpec chart;
    chart.info = spec.info;
    chart.before = spec.before;
    // The index record is written below instead, pointing to the chain rather than to map headers.
    chart.writeMapIndex = false;
    const std::vector<uint8_t> head = WriteChart(chart);

    APIndexLayout layout;
    ChartBytes out;
    // The head goes into the same buffer so that label offsets count from the start of the file.
    out.Bytes(head);
    const RecordOptions plain;
    // One label per chain item and one more for the end record. All are created up front because
    // references run forward.
    std::vector<ChartBytes::Label> labels(spec.chain.size() + 1);
    for (ChartBytes::Label& l : labels) {
        l = out.NewLabel();
    }
    if (spec.writeIndex) {
        ChartBytes body = out.Body();
        // With an empty chain this label is the end record's.
        body.Ref32(labels[0]);
        layout.index = out.Record(kMapIndex, plain, body);
    }
    for (size_t i = 0; i < spec.chain.size(); ++i) {
        const APChainItem& item = spec.chain[i];
        // Must come before Record, so that the label marks the record's header.
        out.Bind(labels[i]);
        ChartBytes body = out.Body();
        uint8_t type = item.rawType;
        if (item.kind == APChainItem::kPhoto) {
            type = 17;
            const APPhoto& p = item.photo;
            body.U32(0);
            body.I32(p.x1);
            body.I32(p.y1);
            body.I32(p.x2);
            body.I32(p.y2);
            body.U32(p.a);
            body.U32(p.b);
            body.U32(p.c);
            body.U16(p.d);
            body.U16(0);
            body.U32(p.highest);
            body.U32(p.lowest);
            body.U32(p.g);
            body.U32(0);
            body.U8(p.blocks);
            // Each block counted by the byte before is 16 zero bytes.
            body.Bytes(std::vector<uint8_t>(16u * p.blocks, 0));
            // The name is stored with a one-byte length and no terminator, so up to 255 characters
            // are counted exactly.
            body.U8(static_cast<uint8_t>(p.image.size()));
            body.Bytes(std::vector<uint8_t>(p.image.begin(), p.image.end()));
        } else if (item.kind == APChainItem::kBox) {
            type = kSpatialBox;
            body.I32(item.box.x1);
            body.I32(item.box.y1);
            body.I32(item.box.x2);
            body.I32(item.box.y2);
            // The record after the covered ones. A box at index 2 covering 3 items points to item
            // 6; in a chain of 5 it is limited to label 5, the end record.
            const size_t after =
                std::min(spec.chain.size(), i + 1 + static_cast<size_t>(item.covers));
            body.Ref32(labels[after]);
        } else {
            body.Bytes(item.raw);
        }
        layout.chain.push_back(out.Record(type, plain, body));
    }
    // Finish throws for an unbound label, and boxes or an empty chain's index may refer to this
    // one.
    out.Bind(labels[spec.chain.size()]);
    ChartBytes end = out.Body();
    end.U32(kNoContinuation);
    layout.end = out.Record(kEndOfChain, plain, end);
    if (layoutOut != nullptr) {
        *layoutOut = layout;
    }
    return out.Finish();
}

// ---- Station records ----

float TcNoValue() {
    const uint32_t bits = 0xFFFFFFFFu;
    float f = 0;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

void PutF32(std::vector<uint8_t>& v, float x) {
    uint32_t bits = 0;
    // Copies the bit pattern rather than converting the number: 1.0f is written as 00 00 80 3F,
    // and the value of TcNoValue as four FF bytes.
    std::memcpy(&bits, &x, sizeof(bits));
    PutU32(v, bits);
}

// The two reference values go in the block header ahead of the data. The data length is not set
// here; WriteBPTable takes it from the vector.
BPStationRecord TcStation(uint16_t typeWord, std::vector<uint8_t> data, uint16_t referenceType,
                          uint32_t referenceOffset) {
    BPStationRecord r;
    r.first = typeWord;
    r.blockWord = referenceType;
    r.blockLong = referenceOffset;
    r.data = std::move(data);
    return r;
}

namespace {

// Four bytes that open the station encodings below. Negative minutes are stored as two's
// complement: -60 becomes C4 FF.
void PutHeader(std::vector<uint8_t>& v, int16_t meridianMinutes) {
    PutU16(v, 0);
    PutU16(v, static_cast<uint16_t>(meridianMinutes));
}

void PutPairs(std::vector<uint8_t>& v, const std::vector<TcPair>& pairs) {
    for (const TcPair& p : pairs) {
        PutF32(v, p.amplitude);
        PutF32(v, p.phase);
    }
}

// Grows the buffer to an absolute size and never cuts it. The size counts from the start of v, so
// v must hold this one record alone.
void PadTo(std::vector<uint8_t>& v, size_t size) {
    if (v.size() < size) {
        v.resize(size, 0);
    }
}

}  // namespace

std::vector<uint8_t> EncodeHarmonicTide(const TcHarmonicTide& station) {
    std::vector<uint8_t> v;
    PutHeader(v, station.meridianMinutes);
    // Zeros fill bytes 4 to 15, so the levels start at 16.
    PadTo(v, 16);
    for (float level : station.levels) {
        PutF32(v, level);
    }
    PutF32(v, station.z0);
    // No pair count is stored; the pairs run to the end of the record, so nothing may be written
    // after them.
    PutPairs(v, station.pairs);
    return v;
}

std::vector<uint8_t> EncodeSubordinateTide(const TcSubordinateTide& s) {
    std::vector<uint8_t> v;
    PutHeader(v, s.meridianMinutes);
    for (float x : {s.hwTime, s.hwRatio, s.hwHeight, s.lwTime, s.lwRatio, s.lwHeight}) {
        PutF32(v, x);
    }
    return v;
}

std::vector<uint8_t> EncodeHarmonicCurrent(const TcHarmonicCurrent& s) {
    std::vector<uint8_t> v;
    PutHeader(v, s.meridianMinutes);
    // The padding fixes the flood direction at 20 and the ebb direction at 36; the constant
    // follows at 40 and the pairs at 44.
    PadTo(v, 20);
    PutF32(v, s.floodDirection);
    PadTo(v, 36);
    PutF32(v, s.ebbDirection);
    PutF32(v, s.constant);
    PutPairs(v, s.pairs);
    // No flag marks this second part, and its place depends on the number of pairs: with 10 pairs
    // the second constant is at 124 and its pairs start at 128.
    if (s.rotary) {
        PutF32(v, s.secondConstant);
        PutPairs(v, s.secondPairs);
    }
    return v;
}

std::vector<uint8_t> EncodeSubordinateCurrent(const TcSubordinateCurrent& s) {
    std::vector<uint8_t> v;
    PutHeader(v, s.meridianMinutes);
    for (float x :
         {s.slackBeforeFlood, s.maxFlood, s.slackBeforeEbb, s.maxEbb, s.floodRatio, s.ebbRatio}) {
        PutF32(v, x);
    }
    // The six values end at 28; the directions belong at 44 and 60, which makes the record 64
    // bytes long.
    PadTo(v, 44);
    PutF32(v, s.floodDirection);
    PadTo(v, 60);
    PutF32(v, s.ebbDirection);
    return v;
}

std::vector<uint8_t> EncodeBaConstantPort(const BaConstantPort& p) {
    std::vector<uint8_t> v;
    PutHeader(v, p.meridianMinutes);
    PadTo(v, 16);
    for (float level : p.levels) {
        PutF32(v, level);
    }
    PutF32(v, p.z0);
    // Phase comes before amplitude here, the reverse of PutPairs, so that helper cannot be used.
    for (const TcPair& m : p.main) {
        PutF32(v, m.phase);
        PutF32(v, m.amplitude);
    }
    for (float x : {p.quarterPhase, p.quarterCoefficient, p.sixthPhase, p.sixthCoefficient}) {
        PutF32(v, x);
    }
    for (float x : p.seasonal) {
        PutF32(v, x);
    }
    return v;
}

std::vector<uint8_t> EncodeBaExtendedPort(const BaExtendedPort& p) {
    std::vector<uint8_t> v;
    PutHeader(v, p.meridianMinutes);
    PadTo(v, 16);
    for (float level : p.levels) {
        PutF32(v, level);
    }
    for (const std::vector<float>& block : p.blocks) {
        // A one-byte count precedes the floats, so a block holds up to 255 values and the floats
        // are not aligned.
        PutU8(v, static_cast<uint8_t>(block.size()));
        for (float x : block) {
            PutF32(v, x);
        }
    }
    // The reader stops at a count byte that is the record's last byte; a
    // closing empty block keeps the last real block readable.
    PutU8(v, 0);
    // This is the record's last byte, where the reader stops; the zero before it is the count of
    // the empty block.
    PutU8(v, 0);
    return v;
}

std::vector<uint8_t> EncodeBaSecondaryPort(const BaSecondaryPort& p) {
    std::vector<uint8_t> v;
    // This record type has no meridian of its own in the spec, so the minutes are written as 0.
    PutHeader(v, 0);
    PadTo(v, 16);
    for (float x : p.times) {
        PutF32(v, x);
    }
    for (float x : p.heights) {
        PutF32(v, x);
    }
    for (float x : p.seasonal) {
        PutF32(v, x);
    }
    return v;
}

std::vector<uint8_t> EncodeBaStream(const BaStreamRecord& s) {
    std::vector<uint8_t> v;
    PutHeader(v, s.timeOffset);
    // Four zero bytes after the header, so the hours start at 8.
    PutF32(v, 0);
    for (const BaStreamHour& h : s.hours) {
        // An hour takes 13 bytes, so hour entry i starts at 8 + 13 * i. Negative hours wrap to a
        // byte: -1 is stored as FF.
        PutU8(v, static_cast<uint8_t>(h.hour));
        PutU16(v, static_cast<uint16_t>(h.direction));
        PutF32(v, h.spring);
        PutU16(v, 0);
        PutF32(v, h.neap);
    }
    return v;
}

}  // namespace chartwriter
