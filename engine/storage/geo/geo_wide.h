#pragma once
// Products of two 64-bit coordinate terms and their sums can pass the
// 64-bit range at the extremes of the semicircle domain (differences of
// 2^32); they are formed in 128 bits where that can happen.

namespace Velmarsh::Razurarez::Semicircles::detail {

__extension__ typedef __int128 Wide;

}  // namespace Velmarsh::Razurarez::Semicircles::detail
