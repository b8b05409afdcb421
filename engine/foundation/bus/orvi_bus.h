#pragma once

namespace orv_bus::Detail {
class OrvEventBus;
}

// Holder of the process's one event bus, made on first use and kept until the
// process ends. There is no public constructor: the only instance comes from
// initialize.
class OrviBus {
public:
    // Makes the instance when there is none; otherwise does nothing.
    static void initialize();
    // The bus of the instance; the instance is made on first use.
    static orv_bus::Detail::OrvEventBus* GetSharedBus();

    ~OrviBus();
    OrviBus(const OrviBus&) = delete;
    OrviBus& operator=(const OrviBus&) = delete;

private:
    OrviBus();
    void init_private();

    orv_bus::Detail::OrvEventBus* mBus = nullptr;
};
