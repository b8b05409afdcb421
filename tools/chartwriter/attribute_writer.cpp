#include "tools/chartwriter/attribute_writer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/chartlib/reader/ch2_object_codes.h"

namespace chartwriter {

namespace {

constexpr uint8_t kLanguageDirectory = 5;
constexpr uint8_t kTextRecord = 48;
constexpr uint8_t kRepeat = 255;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

std::vector<uint8_t> LengthPrefixed(const uint8_t* bytes, size_t n) {
    if (n > 253) {
        throw std::invalid_argument("attribute value longer than 253 bytes");
    }
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), bytes, bytes + n);
    return out;
}

uint8_t BodyStartDelta(const ChartSpec::Raw& raw) {
    const uint8_t width =
        raw.rec.width != 0 ? raw.rec.width : LengthWidthFor(static_cast<uint32_t>(raw.body.size()));
    return static_cast<uint8_t>(2 + width);
}

}  // namespace

std::vector<uint8_t> AttrText(const std::string& text) {
    return LengthPrefixed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::vector<uint8_t> AttrList(const std::vector<uint8_t>& values) {
    return LengthPrefixed(values.data(), values.size());
}

std::vector<uint8_t> AttrByte(uint8_t value) { return {value}; }

std::vector<uint8_t> AttrU16(uint16_t value) {
    std::vector<uint8_t> out;
    Put16(out, value);
    return out;
}

std::vector<uint8_t> AttrU32(uint32_t value) {
    std::vector<uint8_t> out;
    Put32(out, value);
    return out;
}

std::vector<uint8_t> AttrMissing(uint8_t marker) { return {marker}; }

std::vector<uint8_t> AttrDisplayControl(const std::vector<DisplayControlLevel>& levels) {
    std::vector<uint8_t> out;
    for (const DisplayControlLevel& level : levels) {
        if (level.repeat) {
            out.push_back(kRepeat);
            continue;
        }
        out.push_back(level.flags);
        Put16(out, level.word);
        out.push_back(level.byte1);
        out.push_back(level.byte2);
    }
    return out;
}

std::vector<uint8_t> AttrAnnoteDisplay(uint8_t header, uint8_t flags,
                                       const std::vector<AnnoteLevel>& levels,
                                       uint8_t wordHighByte) {
    std::vector<uint8_t> out{header, flags, wordHighByte};
    for (const AnnoteLevel& level : levels) {
        if (level.repeat) {
            out.push_back(kRepeat);
            continue;
        }
        out.push_back(static_cast<uint8_t>(level.value >> 8));
        out.push_back(static_cast<uint8_t>(level.value & 0xFF));
        out.push_back(static_cast<uint8_t>(level.anchorX));
        out.push_back(static_cast<uint8_t>(level.anchorY));
    }
    return out;
}

AttributeBlock& AttributeBlock::Add(int code, std::vector<uint8_t> value) {
    const int position = ch2_PositionOfAttributeInList(cls_, code);
    if (position < 0) {
        throw std::invalid_argument("attribute not in the class's list");
    }
    values_.push_back({position, std::move(value)});
    return *this;
}

AttributeBlock& AttributeBlock::MarkPresent(int position) {
    extraPositions_.push_back(position);
    return *this;
}

std::vector<uint8_t> AttributeBlock::Bytes() const {
    std::vector<Value> sorted = values_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Value& a, const Value& b) { return a.position < b.position; });
    std::vector<uint8_t> out;
    for (const Value& v : sorted) {
        out.insert(out.end(), v.bytes.begin(), v.bytes.end());
    }
    return out;
}

ClassEntry AttributeBlock::Entry() const {
    ClassEntry entry;
    entry.cls = cls_;
    auto mark = [&entry](int position) {
        if (position >= 0 && position < 32) {
            entry.mask0 |= 1u << (31 - position);
        } else if (position >= 32 && position < 64) {
            entry.mask1 |= 1u << (63 - position);
        }
    };
    for (const Value& v : values_) {
        mark(v.position);
    }
    for (int position : extraPositions_) {
        mark(position);
    }
    return entry;
}

TextEntry NarrowText(uint16_t id, const std::string& text) {
    return {id, std::vector<uint8_t>(text.begin(), text.end())};
}

TextEntry WideText(uint16_t id, const std::u16string& text) {
    TextEntry entry{id, {}};
    for (char16_t unit : text) {
        Put16(entry.bytes, static_cast<uint16_t>(unit));
    }
    return entry;
}

std::vector<uint8_t> TextRecordBody(const TextRecord& record) {
    uint16_t first = 0xFFFF;
    uint16_t last = 0;
    for (const TextEntry& e : record.entries) {
        first = std::min(first, e.id);
        last = std::max(last, e.id);
    }
    std::vector<uint8_t> body;
    Put16(body, record.first.value_or(record.entries.empty() ? 0 : first));
    Put16(body, record.last.value_or(record.entries.empty() ? 0 : last));
    for (const TextEntry& e : record.entries) {
        Put16(body, e.id);
        Put16(body, static_cast<uint16_t>(e.bytes.size()));
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    return body;
}

std::vector<uint8_t> WriteChartWithTexts(ChartSpec spec, const std::vector<TextLanguage>& languages,
                                         ChartLayout* layout, size_t directoryEntries) {
    const size_t entries = std::max(directoryEntries, languages.size());
    const size_t directoryIndex = spec.before.size();
    ChartSpec::Raw directory;
    directory.type = kLanguageDirectory;
    directory.body.assign(entries * 7, 0);
    for (size_t i = 0; i < entries; ++i) {
        const bool real = i < languages.size();
        directory.body[i * 7] = static_cast<uint8_t>(real ? languages[i].code.at(0) : 'Z');
        directory.body[i * 7 + 1] = static_cast<uint8_t>(real ? languages[i].code.at(1) : 'Z');
        directory.body[i * 7 + 2] = real && languages[i].wide ? 1 : 0;
    }
    spec.before.push_back(directory);

    std::vector<size_t> firstRecord;
    for (const TextLanguage& language : languages) {
        firstRecord.push_back(spec.before.size());
        bool othersWritten = false;
        for (const TextRecord& record : language.records) {
            ChartSpec::Raw raw;
            raw.type = kTextRecord;
            raw.body = TextRecordBody(record);
            spec.before.push_back(raw);
            if (!othersWritten) {
                spec.before.insert(spec.before.end(), language.others.begin(),
                                   language.others.end());
                othersWritten = true;
            }
        }
        ChartSpec::Raw end;
        end.type = kEndOfChain;
        end.body = {0xFF, 0xFF, 0xFF, 0xFF};
        spec.before.push_back(end);
    }

    ChartLayout local;
    ChartLayout* out = layout != nullptr ? layout : &local;
    std::vector<uint8_t> bytes = WriteChart(spec, out);
    const uint32_t directoryBody =
        out->before[directoryIndex] + BodyStartDelta(spec.before[directoryIndex]);
    for (size_t i = 0; i < languages.size(); ++i) {
        Patch32(bytes, directoryBody + static_cast<uint32_t>(i * 7 + 3),
                out->before[firstRecord[i]]);
    }
    return bytes;
}

}  // namespace chartwriter
