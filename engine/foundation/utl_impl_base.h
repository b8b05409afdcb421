#pragma once

namespace Velmarsh::UTL {

// Base of every private implementation object. The virtual destructor lets
// the holder delete an implementation through a pointer whose full type
// only the owning class's source file knows.
class ImplBase {
public:
    virtual ~ImplBase() {}
};

}  // namespace Velmarsh::UTL
