// Throughput of the map reader's two hot decoders: Huffman-coded label text
// and delta-coded coordinates. No Debian library decodes these formats, so
// zlib's inflate of a payload of the same size runs beside them as a
// yardstick of what a general-purpose decoder manages per input byte.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/mapdb/mdb/mdb_huffman.h"
#include "engine/mapdb/mdb/mdb_unpck_dlts.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/platform/os/tsk.h"

namespace {

constexpr size_t kPayloadBytes = 4096;

// The canonical code 0 -> 'a', 10 -> 'b', 110 -> 'c', 111 -> 0 in 3 bits,
// with a lookup table on the top 2 bits, as one length-prefixed record.
std::vector<uint8_t> HuffmanRecord() {
    std::vector<uint8_t> body{2, 3, 3, 8, 0x01};
    const uint8_t entries[][3] = {{0, 1, 0}, {4, 2, 1}, {6, 3, 2}};
    for (const auto& e : entries) body.insert(body.end(), e, e + 3);
    const uint8_t lookup[] = {0x03, 'a', 0x03, 'a', 0x05, 'b', 0x04, 2};
    body.insert(body.end(), lookup, lookup + sizeof lookup);
    const uint8_t symbols[] = {'a', 'b', 'c', 0};
    body.insert(body.end(), symbols, symbols + 4);
    std::vector<uint8_t> record{static_cast<uint8_t>(body.size() << 1 | 1)};
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

void BM_HuffmanLabelText(benchmark::State& state) {
    TSK_pwrp();
    MDB_work_area_type area;
    area.feature_file = mdb_test::MemoryHandle(HuffmanRecord());
    area.huffman_start = 0;
    area.huffman_length = static_cast<uint32_t>(HuffmanRecord().size());
    MDB_huffman_tbl_type table;
    if (mdb_get_huffman_tbl(&area, 0, &table) != 0) {
        state.SkipWithError("table");
        return;
    }
    const std::vector<uint8_t> input = RandomBytes(kPayloadBytes, 1);
    std::vector<uint8_t> output(kPayloadBytes * 8);
    for (auto _ : state) {
        const uint32_t n = mdb_unpack_huffman(
            output.data(), static_cast<int32_t>(output.size()), &table, input.data(),
            static_cast<uint32_t>(input.size()), nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
    mdb_release_huffman_tbl(&table);
    MDB_close(&area);
}
BENCHMARK(BM_HuffmanLabelText);

// A coordinate stream of 3-bit signed deltas on both axes (the narrowest
// base width), written least significant bit first.
std::vector<uint8_t> DeltaStream(size_t bytes) {
    std::vector<uint8_t> out;
    uint32_t used = 0;
    auto put = [&](int64_t value, uint32_t bits) {
        for (uint32_t i = 0; i < bits; ++i) {
            if (used % 8 == 0) out.push_back(0);
            if ((static_cast<uint64_t>(value) >> i) & 1u)
                out.back() |= static_cast<uint8_t>(1u << (used % 8));
            ++used;
        }
    };
    put(0, 4);
    put(0, 4);
    put(0, 1);
    put(0, 1);
    std::mt19937 random(2);
    while (out.size() < bytes) {
        // Deltas 2, 3 or -1..-3: never the end marker 1 nor the escape -4.
        const int64_t choices[] = {2, 3, -1, -2, -3};
        put(choices[random() % 5], 3);
        put(choices[random() % 5], 3);
    }
    return out;
}

void BM_DeltaCoordinates(benchmark::State& state) {
    MDB_work_area_type area;
    const std::vector<uint8_t> stream = DeltaStream(kPayloadBytes);
    area.feature_file = mdb_test::MemoryHandle(stream);
    std::vector<scposn_type_> points;
    points.reserve(stream.size() * 2);
    for (auto _ : state) {
        mdb_fseek(area.feature_file, 0, 0);
        mdb_unpck_dlts_ws_type ws;
        ws.coord_bits = 24;
        ws.stream_bytes = static_cast<uint32_t>(stream.size());
        ws.first = {1000, 2000};
        ws.work_area = &area;
        points.clear();
        benchmark::DoNotOptimize(mdb_unpck_dlts(&ws, points, 0xFFFF, false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_DeltaCoordinates);

// The yardstick: zlib inflating a compressed payload of about the same size.
void BM_ZlibInflateYardstick(benchmark::State& state) {
    // Low-entropy text so that the compressed form is near the payload size
    // after a few times that much output.
    std::mt19937 random(3);
    std::vector<uint8_t> plain;
    while (true) {
        plain.push_back(static_cast<uint8_t>('a' + random() % 4));
        if (plain.size() % 1024 == 0) {
            uLongf bound = compressBound(static_cast<uLong>(plain.size()));
            std::vector<uint8_t> probe(bound);
            compress2(probe.data(), &bound, plain.data(), static_cast<uLong>(plain.size()), 6);
            if (bound >= kPayloadBytes) break;
        }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(plain.size()));
    std::vector<uint8_t> packed(packed_size);
    compress2(packed.data(), &packed_size, plain.data(), static_cast<uLong>(plain.size()), 6);
    std::vector<uint8_t> output(plain.size());
    for (auto _ : state) {
        uLongf out_size = static_cast<uLongf>(output.size());
        benchmark::DoNotOptimize(uncompress(output.data(), &out_size, packed.data(), packed_size));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packed_size));
}
BENCHMARK(BM_ZlibInflateYardstick);

}  // namespace
