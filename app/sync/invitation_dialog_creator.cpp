/*
 * Turns a dialog type into a finished dialog through a process-wide table with one builder factory
 * per type. registerBuilderForType fills the table, and dialogWithType reads it, so a type must be
 * registered before its dialog is asked for.
 */
#include "app/sync/invitation_dialog_creator.h"

#include <array>

namespace brisel {
namespace {

using Factories =
    std::array<InvitationDialogCreator::BuilderFactory, InvitationDialogCreator::kLastType + 1>;

Factories& RegisteredFactories() {
    static Factories factories;
    return factories;
}

}  // namespace

bool InvitationDialogCreator::registerBuilderForType(std::int32_t type, BuilderFactory factory) {
    // The check comes before the cast, since a negative type would become a huge index.
    if (type < kFirstType || type > kLastType) return false;
    RegisteredFactories()[static_cast<std::size_t>(type)] = std::move(factory);
    return true;
}

std::shared_ptr<InvitationDialogController> InvitationDialogCreator::dialogWithType(
    std::int32_t type, const std::shared_ptr<InvitationDialogControllerDelegate>& delegate,
    const host::UserInfo& info) {
    if (type < kFirstType || type > kLastType) return nullptr;
    const BuilderFactory& factory = RegisteredFactories()[static_cast<std::size_t>(type)];
    // An empty table entry and a factory that returns null end the same way, with no dialog.
    std::unique_ptr<BaseInvitationDialogUIBuilder> builder = factory ? factory() : nullptr;
    if (builder == nullptr) return nullptr;
    builder->setType(type);
    auto controller = std::make_shared<InvitationDialogController>();
    controller->setDelegate(delegate);
    controller->setInfoDictionary(info);
    // Type, delegate and dictionary are set beforehand, so the builder can read them while it
    // builds. Ownership moves to the controller only afterwards, because the move empties builder.
    builder->buildUIForDialogController(*controller, info);
    controller->setBuilder(std::move(builder));
    return controller;
}

}  // namespace brisel
