/*
 * Carries configuration events from a database unlock to the listeners of the items concerned.
 * item_event_handler copies each notification into a queue; interface_main takes it out on its own
 * task, and handle_message delivers it while holding the database lock. Registering an item hangs
 * a cfg_setting_listener on it as plugin data, and that record leads to the lists which
 * listener_op changes and send_to_listeners calls. The same lock covers both uses of the lists.
 * cfg_interface_pwrp has to set up the queue before events are accepted.
 */
#include "engine/storage/cfg/cfg_interface.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/os/tsk.h"
#include "engine/platform/os/tsk_msgq.h"
#include "engine/platform/utl-common/anotify/utl_anotify.h"
#include "engine/platform/utl-common/notification/utl_notification.h"

// The listeners of one registered item. References: one from the item's
// setting listener record, one for each send in progress; all taken and
// dropped under the database lock (or during power-up, single-threaded).
struct cfg_listener_lists {
    UTL_notification_list_type sync;
    UTL_anotify_list_type async;
    uint32_t references;
};

namespace {

UTL_tsk_queue_type interface_queue;
// Backing store of the queue: 300 messages of 72 bytes, 21600 bytes in all.
uint8_t queue_buffer[CFG_INTERFACE_QUEUE_MSGS * CFG_INTERFACE_MSG_SIZE];
// Gate for item_event_handler: until power-up sets it, events are refused with CFG_FAILURE and the
// queue is not touched.
bool queue_ready = false;
TSK_id interface_task = nullptr;

// Gives up one reference; dropping the last one destroys both lists and then the block. The caller
// must not use `lists` afterwards, since its reference may have been the last.
void drop_lists(cfg_listener_lists* lists) {
    lists->references -= 1;
    if (lists->references == 0) {
        UTL_notification_destroy(&lists->sync);
        UTL_anotify_free(&lists->async);
        std::free(lists);
    }
}

// Returns a record with two empty lists and one reference, the record's own, or null when either
// allocation fails.
cfg_setting_listener* new_setting_listener() {
    cfg_setting_listener* listener =
        static_cast<cfg_setting_listener*>(std::malloc(sizeof(cfg_setting_listener)));
    cfg_listener_lists* lists =
        static_cast<cfg_listener_lists*>(std::calloc(1, sizeof(cfg_listener_lists)));
    // One check serves both allocations: free accepts null, so whichever of the two succeeded is
    // released without a branch of its own.
    if (listener == nullptr || lists == nullptr) {
        std::free(listener);
        std::free(lists);
        return nullptr;
    }
    UTL_notification_init(&lists->sync);
    UTL_anotify_init(&lists->async);
    lists->references = 1;
    listener->lists = lists;
    return listener;
}

// Makes the item registered by storing a new record under the interface plugin's key, with
// setting_listener_free as its release function.
int attach_setting_listener(cfg_db_hndl handle) {
    cfg_setting_listener* listener = new_setting_listener();
    if (listener == nullptr) {
        return CFG_FAILURE;
    }
    const int result = cfg_db_item_plugin_data_add(handle, &cfg_state().interface_plugin, listener,
                                                   setting_listener_free);
    if (result != CFG_OK) {
        // The record was not attached, so it is undone here in two steps: the release function
        // drops the lists, then the record's own memory is freed.
        setting_listener_free(listener);
        std::free(listener);
    }
    return result;
}

// Null means the item is not registered. The pointer is borrowed without a reference, so code that
// calls out to listeners must first take one, as send_to_listeners does.
cfg_listener_lists* lists_of(cfg_db_hndl handle) {
    void* data = nullptr;
    const int status = cfg_db_item_plugin_data_get(handle, &cfg_state().interface_plugin, &data);
    if (status != CFG_OK || data == nullptr) {
        return nullptr;
    }
    return static_cast<cfg_setting_listener*>(data)->lists;
}

// Synchronously, then a copy to every asynchronous listener. The caller
// holds the database lock.
void send_to_listeners(cfg_db_hndl handle, uint32_t kind, const char* name) {
    cfg_listener_lists* lists = lists_of(handle);
    if (lists == nullptr) {
        return;
    }
    // The event starts zeroed, so the copied name stays terminated even when it uses all
    // CFG_ID_MAX characters.
    cfg_setting_event event{};
    event.kind = kind;
    std::memcpy(event.name, name, strnlen(name, CFG_ID_MAX));
    // A listener may remove this very item, which drops the record's reference. With this extra
    // one the count then goes from 2 to 1 and the lists outlive the send; without it the count
    // would go from 1 to 0 and free them in the middle of the call.
    lists->references += 1;
    UTL_notification_send(&lists->sync, &event);
    UTL_anotify_send_copy(&lists->async, &event, sizeof(event));
    drop_lists(lists);
}

// The base's view of an instance event: the kind its listeners hear, or -1.
int64_t kind_for_base(uint32_t kind, const char* instance) {
    // The result is signed and 64 bits wide, so -1 cannot collide with a 32-bit kind.
    cfg_db_hndl handle = nullptr;
    uint8_t type = CFG_TYPE_NONE;
    switch (kind) {
        case CFG_EVENT_CHANGED:
            // The type is read now, not taken from the event, because the item may have changed
            // while the message was queued. A change to an item that is a tombstone by now reaches
            // the base as a deletion; an item that cannot be found is not reported.
            if (cfg_db_lookup_hndl(instance, &handle) != CFG_OK ||
                cfg_db_item_type_get(handle, &type) != CFG_OK) {
                return -1;
            }
            return type == CFG_TYPE_DELETED ? CFG_EVENT_DELETED : CFG_EVENT_CHANGED;
        // No lookup here: a deletion is passed on even when the name can no longer be found.
        case CFG_EVENT_DELETED:
            return CFG_EVENT_DELETED;
        case CFG_EVENT_ADDED:
            if (cfg_db_lookup_hndl(instance, &handle) != CFG_OK ||
                cfg_db_item_type_get(handle, &type) != CFG_OK) {
                return -1;
            }
            // Instances that a plugin added through the database layer alone
            // become registered here.
            cfg_interface_register(handle);
            // An instance that is already a tombstone again is not announced as added.
            return type == CFG_TYPE_DELETED ? -1 : CFG_EVENT_ADDED;
        default:
            return -1;
    }
}

// Serves up to two audiences: the item's own listeners, for changes only, then the base's
// listeners for the kinds that kind_for_base lets through. A change of "net:eth0" calls the
// listeners of "net:eth0" and then those of "net", both with the full name "net:eth0", so the
// base's listeners can tell which instance is meant.
void handle_message(cfg_setting_event* message) {
    message->name[CFG_ID_MAX] = '\0';
    cfg_db_database_lock(&cfg_state().interface_plugin);
    cfg_db_hndl handle = nullptr;
    if (message->kind == CFG_EVENT_CHANGED &&
        cfg_interface_lookup(message->name, &handle) == CFG_OK) {
        send_to_listeners(handle, CFG_EVENT_CHANGED, message->name);
    }
    const char* colon = std::strchr(message->name, ':');
    // A leading colon leaves an empty base part, so such a name has no base to tell.
    if (colon != nullptr && colon != message->name) {
        char base_name[CFG_ID_SIZE] = {};
        // The buffer is zeroed and the part before the colon is shorter than the name, so the copy
        // is terminated.
        std::memcpy(base_name, message->name, static_cast<size_t>(colon - message->name));
        cfg_db_hndl base = nullptr;
        if (cfg_interface_lookup(base_name, &base) == CFG_OK) {
            // Reached only for a registered base, so a late instance is registered by
            // kind_for_base only when its base is registered too.
            const int64_t kind = kind_for_base(message->kind, message->name);
            // The instance's own listeners may have removed the base.
            if (kind >= 0 && cfg_interface_lookup(base_name, &base) == CFG_OK) {
                send_to_listeners(base, static_cast<uint32_t>(kind), message->name);
            }
        }
    }
    cfg_db_database_unlock(&cfg_state().interface_plugin);
}

}  // namespace

int cfg_interface_init() { return cfg_db_plugin_register(&cfg_state().interface_plugin); }

int cfg_interface_pwrp() {
    if (queue_ready) {
        // A second power-up starts a new queue; the old task was stopped.
        UTL_tsk_queue_pwrdn(&interface_queue);
        queue_ready = false;
    }
    TSK_tdb_type definition{};
    definition.flags = TSK_TDB_FLAG_ENTRY_ARG;
    definition.entry_arg = interface_main;
    definition.user_ptr = nullptr;
    definition.priority = 0;
    definition.stack_size = 2560;
    definition.name = "CFG Interface";
    // The task is created before the queue because the queue is initialised with the task it
    // belongs to. The start event goes out last, once the queue is set up and marked ready.
    interface_task = TSK_create(&definition);
    if (interface_task == nullptr) {
        return 0;
    }
    UTL_tsk_queue_pwrp(&interface_queue);
    const int result = UTL_tsk_queue_init_ex(&interface_queue, 0, interface_task,
                                             CFG_INTERFACE_EVNT_QUEUE, nullptr, queue_buffer,
                                             CFG_INTERFACE_MSG_SIZE, CFG_INTERFACE_QUEUE_MSGS);
    queue_ready = true;
    TSK_send_evnt(interface_task, TSK_EVNT_START);
    return result;
}

int item_event_handler(const cfg_db_notification* notification) {
    if (!queue_ready || notification == nullptr) {
        return CFG_FAILURE;
    }
    // The message holds its own copy of the name, so nothing in the queue points into the
    // notification. A null name is sent as an empty one.
    cfg_setting_event message{};
    message.kind = notification->kind;
    if (notification->name != nullptr) {
        std::memcpy(message.name, notification->name, strnlen(notification->name, CFG_ID_MAX));
    }
    // Waits while the queue is full; refused (and lost) when the pusher is
    // the interface task itself.
    return UTL_tsk_queue_push(&interface_queue, &message, UTL_TSK_QUEUE_FULL_WAIT) == 1
               ? CFG_OK
               : CFG_FAILURE;
}

int32_t interface_main(void* /*unused*/) {
    for (;;) {
        const TSK_evnt_type events = TSK_wait_evnt();
        cfg_setting_event message;
        // The queue bit is tested before the stop bit, so a wake-up that carries both still
        // delivers one message before the task ends. `message` has no defined content until the
        // pop succeeds.
        if ((events & CFG_INTERFACE_EVNT_QUEUE) != 0 &&
            UTL_tsk_queue_pop(&interface_queue, &message) == 1) {
            handle_message(&message);
        }
        if ((events & CFG_INTERFACE_EVNT_STOP) != 0) {
            return 0;
        }
    }
}

// Drops the record's reference to its lists, which survive if a send is in progress. The record's
// own memory is left alone, and clearing `lists` makes a second call do nothing.
void setting_listener_free(void* listener) {
    cfg_setting_listener* record = static_cast<cfg_setting_listener*>(listener);
    if (record != nullptr && record->lists != nullptr) {
        drop_lists(record->lists);
        record->lists = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Registration

bool cfg_interface_registered(cfg_db_hndl handle) {
    // The null output asks only whether plugin data is present.
    return cfg_db_item_plugin_data_get(handle, &cfg_state().interface_plugin, nullptr) == CFG_OK;
}

int cfg_interface_register(cfg_db_hndl handle) {
    if (!cfg_db_record_valid(handle)) {
        return CFG_FAILURE;
    }
    // Registering twice is harmless: the existing record and the listeners on it are kept.
    if (cfg_interface_registered(handle)) {
        return CFG_OK;
    }
    return attach_setting_listener(handle);
}

int cfg_interface_lookup(const char* name, cfg_db_hndl* out) {
    cfg_db_hndl handle = nullptr;
    const int found = cfg_db_lookup_hndl(name, &handle);
    if (found != CFG_OK) {
        return found;
    }
    if (!cfg_interface_registered(handle)) {
        return CFG_NOT_FOUND;
    }
    // `out` may be null when only the result code matters, and it is written only on success.
    if (out != nullptr) {
        *out = handle;
    }
    return CFG_OK;
}

// Stricter than cfg_interface_register: a registered item yields CFG_ALREADY, and the type has to
// match. Both checks come before the bits are set, so a call they refuse leaves the item as it
// was.
int register_item_update(cfg_db_hndl handle, uint8_t type, uint32_t bits) {
    if (!cfg_db_record_valid(handle)) {
        return CFG_FAILURE;
    }
    if (cfg_interface_registered(handle)) {
        return CFG_ALREADY;
    }
    // A tombstone's type says only that it is deleted, so it is accepted for whatever type is
    // asked.
    if (handle->value.type != type && handle->value.type != CFG_TYPE_DELETED) {
        return CFG_TYPE_MISMATCH;
    }
    if (cfg_db_item_config_set(handle, bits) != CFG_OK) {
        return CFG_FAILURE;
    }
    return attach_setting_listener(handle);
}

// ---------------------------------------------------------------------------
// Listeners

namespace {

enum class ListenerOp { kRegister, kUnregister, kRegisterAsync, kUnregisterAsync };

// Common body of the four public listener calls. It returns 1 when the list reports success and 0
// otherwise, which includes a null function and an item that is absent or not registered. Lookup
// and change happen under one hold of the lock, so the lists cannot be dropped in between.
int listener_op(ListenerOp op, const char* name, TSK_workq_type_struct* work_queue,
                CFG_listener_fn function, void* context) {
    if (function == nullptr) {
        return 0;
    }
    int result = 0;
    cfg_db_database_lock(&cfg_state().interface_plugin);
    cfg_db_hndl handle = nullptr;
    cfg_listener_lists* lists = nullptr;
    if (cfg_interface_lookup(name, &handle) == CFG_OK && (lists = lists_of(handle)) != nullptr) {
        switch (op) {
            case ListenerOp::kRegister:
                result = UTL_notification_register(&lists->sync, function, context) ==
                                 UTL_NOTIFICATION_ADDED
                             ? 1
                             : 0;
                break;
            case ListenerOp::kUnregister:
                result = UTL_notification_unregister(&lists->sync, function, context) == 1 ? 1 : 0;
                break;
            case ListenerOp::kRegisterAsync:
                result =
                    UTL_anotify_register(&lists->async, work_queue, function, context) == 1 ? 1 : 0;
                break;
            case ListenerOp::kUnregisterAsync:
                result = UTL_anotify_unregister(&lists->async, work_queue, function, context) == 1
                             ? 1
                             : 0;
                break;
        }
    }
    cfg_db_database_unlock(&cfg_state().interface_plugin);
    return result;
}

}  // namespace

int CFG_register_listener(const char* name, CFG_listener_fn function, void* context) {
    // The synchronous list takes no work queue, so null is passed and never read.
    return listener_op(ListenerOp::kRegister, name, nullptr, function, context);
}

int CFG_unregister_listener(const char* name, CFG_listener_fn function, void* context) {
    return listener_op(ListenerOp::kUnregister, name, nullptr, function, context);
}

int CFG_register_listener_async(const char* name, TSK_workq_type_struct* work_queue,
                                CFG_listener_fn function, void* context) {
    return listener_op(ListenerOp::kRegisterAsync, name, work_queue, function, context);
}

int CFG_unregister_listener_async(const char* name, TSK_workq_type_struct* work_queue,
                                  CFG_listener_fn function, void* context) {
    return listener_op(ListenerOp::kUnregisterAsync, name, work_queue, function, context);
}
