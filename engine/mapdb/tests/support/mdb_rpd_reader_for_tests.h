#pragma once
// Puts a product-description reader in place of the engine's, which reads
// nothing (null restores it).

#include <memory>
#include <utility>

#include "engine/mapdb/mdb/data_reader_rpd.h"

namespace Velmarsh::Mdb::DataReader {

inline void RpdFactory_SetFileReaderForTests(std::shared_ptr<IRpdFileReader> reader) {
    RpdFactory::InstallFileReader(std::move(reader));
}

}  // namespace Velmarsh::Mdb::DataReader
