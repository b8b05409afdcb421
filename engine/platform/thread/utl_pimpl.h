#pragma once

#include <memory>

#include "engine/foundation/utl_impl_base.h"

namespace Velmarsh::UTL {

// Holds a class's private implementation object so that the public class
// carries one pointer and its header names no platform type. T derives from
// ImplBase. T need only be complete where the owning class's constructor and
// destructor are defined (its source file), so both must be defined there,
// not inline in its header.
template <class T>
class Pimpl {
public:
    Pimpl(const Pimpl&) = delete;
    Pimpl& operator=(const Pimpl&) = delete;
    virtual ~Pimpl() {}

protected:
    Pimpl() : m_impl(std::make_unique<T>()) {}

    T& Impl() { return *m_impl; }
    const T& Impl() const { return *m_impl; }

private:
    std::unique_ptr<T> m_impl;
};

}  // namespace Velmarsh::UTL
