#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the GPX import and the dynamic-link handling share: which links
// carry a GPX file of the sharing service, and the texts of the import's
// confirmation. Any thread.
namespace brisel {

// The host of the sharing service that hands out GPX files as links;
// deployment configuration (kept as the services' hosts under ".invalid").
std::string SharingServiceHost();
void SetSharingServiceHost(std::string host);
void ResetSharingServiceHostForTests();

// Whether `url` is a GPX sharing link: its host equals the sharing service's
// host or is a subdomain of it ("eu.<host>"), letter case ignored. A text
// that is no URL, or a host that only contains the service's host
// ("<host>.example", "x<host>"), is not one.
bool IsGpxSharingLink(std::string_view url);

// The confirmation's title and body for the counts of markers, routes and
// tracks in a file.
std::string GpxAlertConfirmationTitle(std::uint64_t markers, std::uint64_t routes,
                                      std::uint64_t tracks);
std::string GpxAlertConfirmationBody(std::uint64_t markers, std::uint64_t routes,
                                     std::uint64_t tracks);

}  // namespace brisel
