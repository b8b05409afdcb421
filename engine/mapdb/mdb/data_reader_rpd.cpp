/*
 * Serves product descriptions through one process-wide reader, kept in a function-local static and
 * guarded by a mutex.
 */
#include "engine/mapdb/mdb/data_reader_rpd.h"

#include <mutex>
#include <utility>

namespace Velmarsh::Mdb::DataReader {

namespace {

std::mutex& ReaderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IRpdFileReader>& Reader() {
    static std::shared_ptr<IRpdFileReader> reader;
    return reader;
}

}  // namespace

std::shared_ptr<RpdData> RpdFactory::GetFileData(const UNI::String& path) {
    std::shared_ptr<IRpdFileReader> reader;
    {
        const std::lock_guard<std::mutex> lock(ReaderMutex());
        // This copy keeps the reader alive if another is installed during the read. Concurrent
        // callers can enter the same reader, as the lock does not cover Read.
        reader = Reader();
    }
    // The read runs outside the lock: a parser may take its time.
    return reader == nullptr ? nullptr : reader->Read(path);
}

void RpdFactory::InstallFileReader(std::shared_ptr<IRpdFileReader> reader) {
    const std::lock_guard<std::mutex> lock(ReaderMutex());
    Reader() = std::move(reader);
}

}  // namespace Velmarsh::Mdb::DataReader
