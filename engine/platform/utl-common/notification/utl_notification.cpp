#include "engine/platform/utl-common/notification/utl_notification.h"

#include "engine/platform/rtl/rtl_trap.h"

namespace {

// One global task memory block per listener, reached only through its locked
// handle.
struct Node {
    TSK_mem_hndl_type next;
    UTL_notification_cb_type callback;
    void* context;
    uint8_t kind;
    const void* instance;  // null for plain listeners
    uint8_t removed;       // unregistered during a send, freed when it ends
};

// Holds a node's data locked for the life of the object.
class LockedNode {
public:
    explicit LockedNode(TSK_mem_hndl_type handle)
        : mHandle(handle), mNode(static_cast<Node*>(TSK_mem_lock(handle))) {}
    ~LockedNode() { TSK_mem_unlock(mHandle); }
    LockedNode(const LockedNode&) = delete;
    LockedNode& operator=(const LockedNode&) = delete;
    Node* operator->() const { return mNode; }

private:
    TSK_mem_hndl_type mHandle;
    Node* mNode;
};

class ListGuard {
public:
    explicit ListGuard(UTL_notification_list_type* list) : mList(list) {
        TSK_reserve_smphr(&mList->smphr);
    }
    ~ListGuard() { TSK_release_smphr(&mList->smphr); }
    ListGuard(const ListGuard&) = delete;
    ListGuard& operator=(const ListGuard&) = delete;

private:
    UTL_notification_list_type* mList;
};

bool matches(const LockedNode& node, UTL_notification_cb_type callback, void* context, uint8_t kind,
             const void* instance) {
    return !node->removed && node->callback == callback && node->context == context &&
           node->kind == kind && node->instance == instance;
}

int add_listener(UTL_notification_list_type* list, UTL_notification_cb_type callback, void* context,
                 uint8_t kind, const void* instance) {
    ListGuard guard(list);
    TSK_mem_hndl_type* link = &list->head;
    while (*link != nullptr) {
        LockedNode node(*link);
        if (matches(node, callback, context, kind, instance)) {
            return UTL_NOTIFICATION_ALREADY;
        }
        link = &node->next;
    }
    TSK_mem_hndl_type handle = TSK_mem_allocate(sizeof(Node), TSK_MEM_FLAG_NO_OWNER, nullptr);
    if (handle == nullptr) {
        return UTL_NOTIFICATION_NO_MEMORY;
    }
    {
        LockedNode node(handle);
        node->next = nullptr;
        node->callback = callback;
        node->context = context;
        node->kind = kind;
        node->instance = instance;
        node->removed = 0;
    }
    // Appended at the tail: a send under way reaches it too.
    *link = handle;
    return UTL_NOTIFICATION_ADDED;
}

// Frees the node at *link and moves its successor into its place.
void unlink_and_free(TSK_mem_hndl_type* link) {
    TSK_mem_hndl_type handle = *link;
    {
        LockedNode node(handle);
        *link = node->next;
    }
    TSK_mem_free(&handle);
}

int remove_listener(UTL_notification_list_type* list, UTL_notification_cb_type callback,
                    void* context, uint8_t kind, const void* instance) {
    ListGuard guard(list);
    for (TSK_mem_hndl_type* link = &list->head; *link != nullptr;) {
        bool found = false;
        {
            LockedNode node(*link);
            if (matches(node, callback, context, kind, instance)) {
                found = true;
                if (list->sending != 0) {
                    // The walk of the send holds this node (or may reach it):
                    // it is freed when the send ends.
                    node->removed = 1;
                    return 1;
                }
            }
        }
        if (found) {
            unlink_and_free(link);
            return 1;
        }
        LockedNode node(*link);
        link = &node->next;
    }
    return 0;
}

// With the semaphore held: drops every listener, or marks every one when a
// send is walking the list.
void remove_all(UTL_notification_list_type* list) {
    if (list->sending != 0) {
        for (TSK_mem_hndl_type handle = list->head; handle != nullptr;) {
            LockedNode node(handle);
            node->removed = 1;
            handle = node->next;
        }
        return;
    }
    while (list->head != nullptr) {
        unlink_and_free(&list->head);
    }
}

// With the semaphore held and no send walking the list.
void sweep_removed(UTL_notification_list_type* list) {
    for (TSK_mem_hndl_type* link = &list->head; *link != nullptr;) {
        bool removed;
        {
            LockedNode node(*link);
            removed = node->removed != 0;
        }
        if (removed) {
            unlink_and_free(link);
            continue;
        }
        LockedNode node(*link);
        link = &node->next;
    }
}

void send(UTL_notification_list_type* list, uint8_t kind, const void* instance, void* payload) {
    ListGuard guard(list);
    ++list->sending;
    for (TSK_mem_hndl_type handle = list->head; handle != nullptr;) {
        UTL_notification_cb_type callback = nullptr;
        void* context = nullptr;
        {
            LockedNode node(handle);
            if (!node->removed && node->kind == kind && node->instance == instance) {
                callback = node->callback;
                context = node->context;
            }
        }
        if (callback != nullptr) {
            callback(payload, context);
        }
        // Read after the call: the callback may have appended listeners. The
        // node itself stays allocated until the outermost send ends.
        LockedNode node(handle);
        handle = node->next;
    }
    if (--list->sending == 0) {
        sweep_removed(list);
    }
}

}  // namespace

void UTL_notification_init(UTL_notification_list_type* list) {
    list->head = nullptr;
    list->sending = 0;
    TSK_init_smphr(&list->smphr);
    list->smphr.name = "&p_list->smphr";
}

int UTL_notification_register(UTL_notification_list_type* list, UTL_notification_cb_type callback,
                              void* context) {
    return add_listener(list, callback, context, UTL_NOTIFICATION_KIND_PLAIN, nullptr);
}

int UTL_notification_register_instance(const void* instance, UTL_notification_list_type* list,
                                       UTL_notification_cb_type callback, void* context) {
    return add_listener(list, callback, context, UTL_NOTIFICATION_KIND_INSTANCE, instance);
}

int UTL_notification_unregister(UTL_notification_list_type* list, UTL_notification_cb_type callback,
                                void* context) {
    return remove_listener(list, callback, context, UTL_NOTIFICATION_KIND_PLAIN, nullptr);
}

int UTL_notification_unregister_instance(const void* instance, UTL_notification_list_type* list,
                                         UTL_notification_cb_type callback, void* context) {
    return remove_listener(list, callback, context, UTL_NOTIFICATION_KIND_INSTANCE, instance);
}

int UTL_notification_unregister_all(UTL_notification_list_type* list) {
    ListGuard guard(list);
    remove_all(list);
    return 1;
}

void UTL_notification_send(UTL_notification_list_type* list, void* payload) {
    send(list, UTL_NOTIFICATION_KIND_PLAIN, nullptr, payload);
}

void UTL_notification_send_instance(const void* instance, UTL_notification_list_type* list,
                                    void* payload) {
    send(list, UTL_NOTIFICATION_KIND_INSTANCE, instance, payload);
}

int UTL_notification_count_get(UTL_notification_list_type* list, uint8_t* count) {
    if (list == nullptr || count == nullptr) {
        return 0;
    }
    ListGuard guard(list);
    uint32_t nodes = 0;
    for (TSK_mem_hndl_type handle = list->head; handle != nullptr; ++nodes) {
        LockedNode node(handle);
        handle = node->next;
    }
    // Saturated rather than wrapped, so a long list never reads as empty.
    *count = static_cast<uint8_t>(nodes < 255 ? nodes : 255);
    return 1;
}

void UTL_notification_destroy(UTL_notification_list_type* list) {
    TSK_reserve_smphr(&list->smphr);
    if (list->sending != 0) {
        // Only a callback of this task's own send can get here: the send holds
        // the semaphore. Destroying under its walk would free what it reads,
        // so the listeners are dropped and the semaphore outlives the send.
        RTL_TRAP_MSG("Destroy from within handler!!");
        remove_all(list);
        TSK_release_smphr(&list->smphr);
        return;
    }
    remove_all(list);
    TSK_release_smphr(&list->smphr);
    TSK_dstry_smphr(&list->smphr);
}
