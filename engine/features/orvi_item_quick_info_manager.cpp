#include "engine/features/orvi_item_quick_info_manager.h"

OrviItemQuickInfoManager& OrviItemQuickInfoManager::defaultManager() {
    static OrviItemQuickInfoManager manager;
    return manager;
}

void OrviItemQuickInfoManager::deletePreviousQIRequest() {
    std::lock_guard guard(lock_);
    hasPrevious_ = false;
}

bool OrviItemQuickInfoManager::hasPreviousQIRequest() {
    std::lock_guard guard(lock_);
    return hasPrevious_;
}

void OrviItemQuickInfoManager::setHasPreviousQIRequest(bool present) {
    std::lock_guard guard(lock_);
    hasPrevious_ = present;
}
