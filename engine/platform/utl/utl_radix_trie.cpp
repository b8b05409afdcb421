/*
 * Maps keys to private copies of caller data through levels of labelled edges, keeping sibling
 * labels distinct in their first byte so that a walk down never has to backtrack. Insertion
 * follows whole-label matches, then extends a leaf, splits a label or adds a sibling; removal
 * reverses this by merging single-edge levels upward or dropping emptied ones. Child levels point
 * back to their parent level and slot number, which lets listing run without recursion and lets
 * slot arrays move. A label's length alone tells whether its bytes sit in the edge or on the heap,
 * so length and storage must change together. Structural changes allocate first and relink
 * afterwards, so that a failed allocation leaves the existing links usable.
 */
#include "engine/platform/utl/utl_radix_trie.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/rtl/rtl_trap.h"

namespace {

constexpr const char* kSourceFile = "utl_radix_trie";
// Slot arrays start at 3 slots and grow by 3. As 255 is a multiple of 3, growth lands exactly on
// kMaxSlots, where the highest slot number is 254 and 255 stays free to mark an unused slot.
constexpr uint8_t kSlotStep = 3;
constexpr uint8_t kMaxSlots = 255;
constexpr uint32_t kListStep = 10;
constexpr uint32_t kWorkStep = 10;

// ---- labels -------------------------------------------------------------

bool label_in_place(uint32_t length) { return length <= UTL_RADIX_INPLACE_LABEL; }

// For an in-place label the result points into the edge itself, so it becomes stale when the slot
// array moves or the label is cut or freed.
const char* label_of(const UTL_radix_edge* edge) {
    return label_in_place(edge->label_length) ? edge->label.text : edge->label.heap;
}

// Leaves length 0, which counts as in place, so a second call on the same edge frees nothing.
void free_label(UTL_radix_edge* edge) {
    if (!label_in_place(edge->label_length)) {
        std::free(edge->label.heap);
    }
    edge->label_length = 0;
    std::memset(edge->label.text, 0, sizeof edge->label.text);
}

// Sets a fresh label (the edge holds none); false when the copy cannot be
// allocated.
bool set_label(UTL_radix_edge* edge, const char* text, uint32_t length) {
    // Whatever the union held before is overwritten without being freed, hence the need for an
    // edge without a label. The length must not exceed 255, since it is stored in 8 bits.
    if (label_in_place(length)) {
        std::memset(edge->label.text, 0, sizeof edge->label.text);
        std::memcpy(edge->label.text, text, length);
    } else {
        char* copy = static_cast<char*>(std::malloc(length + 1));
        if (copy == nullptr) {
            return false;
        }
        std::memcpy(copy, text, length);
        copy[length] = '\0';
        edge->label.heap = copy;
    }
    edge->label_length = static_cast<uint8_t>(length);
    return true;
}

// Shortens a label to its first `length` bytes; never allocates.
void cut_label(UTL_radix_edge* edge, uint32_t length) {
    // The branches test the old length against the new one, so label_length may only be updated at
    // the end. Cutting the 6-byte "carton" to 3 moves "car" into the edge and frees the block;
    // cutting it to 4 keeps the block and just ends the text earlier.
    if (label_in_place(edge->label_length)) {
        edge->label.text[length] = '\0';
    } else if (label_in_place(length)) {
        // The pointer shares its bytes with the in-place text, so it has to be saved before they
        // are cleared.
        char* heap = edge->label.heap;
        std::memset(edge->label.text, 0, sizeof edge->label.text);
        std::memcpy(edge->label.text, heap, length);
        std::free(heap);
    } else {
        edge->label.heap[length] = '\0';
    }
    edge->label_length = static_cast<uint8_t>(length);
}

// ---- slots and levels -----------------------------------------------------

void release_data(UTL_radix_edge* edge) {
    // The callback runs first because it may still need to read the block, for instance to free
    // what the block points to. A key stored without data never triggers the callback.
    if (edge->data != nullptr) {
        if (edge->release != nullptr) {
            edge->release(edge->data);
        }
        std::free(edge->data);
    }
    edge->data = nullptr;
    edge->release = nullptr;
}

// Overwrites the slot without freeing anything: a heap label or data block must already have been
// released or handed to another edge. It also serves to initialise raw slots from malloc or
// realloc.
void make_free(UTL_radix_edge* edge) {
    edge->index = UTL_RADIX_FREE_SLOT;
    edge->label_length = 0;
    std::memset(edge->label.text, 0, sizeof edge->label.text);
    edge->child = nullptr;
    edge->terminal = 0;
    edge->data = nullptr;
    edge->release = nullptr;
}

// Sets only the upward link. The caller must store the level in the parent edge's child, and does
// so after everything else that can fail, so an abandoned level can simply be freed.
UTL_radix_level* new_level(UTL_radix_level* parent, uint8_t parent_edge_index) {
    UTL_radix_level* level = static_cast<UTL_radix_level*>(std::malloc(sizeof(UTL_radix_level)));
    if (level == nullptr) {
        return nullptr;
    }
    level->edges = static_cast<UTL_radix_edge*>(std::malloc(sizeof(UTL_radix_edge) * kSlotStep));
    if (level->edges == nullptr) {
        std::free(level);
        return nullptr;
    }
    for (uint8_t i = 0; i < kSlotStep; ++i) {
        make_free(&level->edges[i]);
    }
    level->edges_in_use = 0;
    level->slots = kSlotStep;
    level->parent = parent;
    level->parent_edge_index = parent_edge_index;
    return level;
}

// Frees a level's slot array and record (not its children).
void free_level(UTL_radix_level* level) {
    std::free(level->edges);
    std::free(level);
}

// Looks the edge up by slot number each time, because the parent's array may have moved since this
// level was created. Must not be called on the root, which has no parent.
UTL_radix_edge* parent_edge(UTL_radix_level* level) {
    return &level->parent->edges[level->parent_edge_index];
}

// Adds an edge labelled `text` to the level and stores its slot in *slot.
// The slot array may move, so callers keep slot numbers, not edge pointers.
int add_edge(UTL_radix_level* level, const char* text, uint32_t length, uint8_t* slot) {
    uint8_t start = 0;
    // A level never needs more than 255 slots: key bytes are non-zero and siblings differ in their
    // first byte, so there are at most 255 possible edges. The last growth goes from 252 to 255.
    if (level->edges_in_use == level->slots && level->slots <= kMaxSlots - kSlotStep) {
        const uint8_t old_slots = level->slots;
        void* grown = std::realloc(level->edges, sizeof(UTL_radix_edge) * (old_slots + kSlotStep));
        if (grown == nullptr) {
            return UTL_RADIX_NO_MEMORY;
        }
        // Moving the edges breaks no link from below, since children refer to the level record and
        // a slot number, neither of which changes here.
        level->edges = static_cast<UTL_radix_edge*>(grown);
        for (uint8_t i = old_slots; i < old_slots + kSlotStep; ++i) {
            make_free(&level->edges[i]);
        }
        level->slots = static_cast<uint8_t>(old_slots + kSlotStep);
        // All the old slots were in use, so the search can begin at the first new one.
        start = old_slots;
    }
    uint32_t free_slot = level->slots;
    for (uint32_t i = start; i < level->slots; ++i) {
        if (level->edges[i].index == UTL_RADIX_FREE_SLOT) {
            free_slot = i;
            break;
        }
    }
    // A free slot can be lacking here only if edges_in_use no longer agrees with the slots' free
    // marks.
    if (free_slot == level->slots) {
        RTL_trap_at_line_fmt(kSourceFile, __LINE__,
                             "An invalid edge was expected, but none found. total edges=%u",
                             static_cast<unsigned>(level->slots));
        return UTL_RADIX_NO_MEMORY;
    }
    UTL_radix_edge* edge = &level->edges[free_slot];
    make_free(edge);
    if (!set_label(edge, text, length)) {
        return UTL_RADIX_NO_MEMORY;  // the slot stays free
    }
    // The slot counts as used only from here on. Setting the index after the label is in place
    // means a failed allocation needs no undoing.
    edge->index = static_cast<uint8_t>(free_slot);
    ++level->edges_in_use;
    *slot = static_cast<uint8_t>(free_slot);
    return UTL_RADIX_OK;
}

uint32_t common_length(const char* a, uint32_t a_length, const char* b, uint32_t b_length) {
    const uint32_t limit = a_length < b_length ? a_length : b_length;
    uint32_t i = 0;
    while (i < limit && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// Splits the edge in `slot` after its first `keep` bytes: a new child level
// takes the rest of the label with the edge's terminal mark, data and old
// child. The new level goes to *below.
int split_edge(UTL_radix_level* level, uint8_t slot, uint32_t keep, UTL_radix_level** below) {
    // This pointer stays valid throughout, because the add_edge call below works on the new
    // level's array and not on this one.
    UTL_radix_edge* edge = &level->edges[slot];
    UTL_radix_level* split = new_level(level, edge->index);
    if (split == nullptr) {
        return UTL_RADIX_NO_MEMORY;
    }
    uint8_t rest_slot = 0;
    // The tail is copied while the original label is still whole, so failure only discards the new
    // level. For "carton" with keep 3, the new edge gets "ton" and the old one is then cut to
    // "car".
    if (add_edge(split, label_of(edge) + keep, edge->label_length - keep, &rest_slot) !=
        UTL_RADIX_OK) {
        free_level(split);
        return UTL_RADIX_NO_MEMORY;
    }
    UTL_radix_edge* rest = &split->edges[rest_slot];
    cut_label(edge, keep);
    // The data block changes owner by pointer and is not copied, so pointers handed out by earlier
    // lookups stay valid across a split.
    rest->terminal = edge->terminal;
    rest->data = edge->data;
    rest->release = edge->release;
    edge->terminal = 0;
    edge->data = nullptr;
    edge->release = nullptr;
    if (edge->child != nullptr) {
        rest->child = edge->child;
        // The old child now hangs one level deeper, so both halves of its upward link must be
        // renewed or listing and removal would climb to the wrong edge.
        rest->child->parent = split;
        rest->child->parent_edge_index = rest->index;
    }
    edge->child = split;
    *below = split;
    return UTL_RADIX_OK;
}

// Merges a level holding one edge F into its parent edge P: P's label grows
// by F's, and P takes F's terminal mark, data and child. Nothing for the
// root or a terminal P.
int merge_into_parent(UTL_radix_level* level) {
    if (level->parent == nullptr) {
        return UTL_RADIX_OK;
    }
    UTL_radix_edge* upper = parent_edge(level);
    // A key ends at P, so joining the labels would lose that key. The root is excluded above
    // because it has no parent edge to merge into.
    if (upper->terminal) {
        return UTL_RADIX_OK;
    }
    UTL_radix_edge* lower = nullptr;
    for (uint32_t i = 0; i < level->slots && lower == nullptr; ++i) {
        if (level->edges[i].index != UTL_RADIX_FREE_SLOT) {
            lower = &level->edges[i];
        }
    }
    if (lower == nullptr) {
        return UTL_RADIX_OK;
    }
    const uint32_t joined = static_cast<uint32_t>(upper->label_length) + lower->label_length;
    char text[UTL_RADIX_MAX_KEY + 1];
    if (joined > UTL_RADIX_MAX_KEY) {
        return UTL_RADIX_OK;  // cannot be labelled; keys never get this long
    }
    std::memcpy(text, label_of(upper), upper->label_length);
    std::memcpy(text + upper->label_length, label_of(lower), lower->label_length);
    // The joined label is built in a scratch copy of the edge, leaving P's own label untouched if
    // the allocation fails. With "car" above "ton", the copy receives "carton" on the heap while P
    // still reads "car".
    UTL_radix_edge merged = *upper;
    if (!set_label(&merged, text, joined)) {
        return UTL_RADIX_NO_MEMORY;  // the trie stays as it was: usable, one level deeper
    }
    free_label(upper);
    upper->label = merged.label;
    upper->label_length = merged.label_length;
    free_label(lower);
    // P is not terminal and so owns no data that this could overwrite. Everything needed from F
    // must be taken before free_level, since F lives in that level's array.
    upper->terminal = lower->terminal;
    upper->data = lower->data;
    upper->release = lower->release;
    upper->child = lower->child;
    if (upper->child != nullptr) {
        upper->child->parent = level->parent;
        upper->child->parent_edge_index = upper->index;
    }
    free_level(level);
    return UTL_RADIX_OK;
}

// Sets up a new terminal edge's data.
int finish_insert(UTL_radix_edge* edge, const void* data, uint32_t size,
                  UTL_radix_release_fn release) {
    // Marked before the copy is attempted, so that a new leaf ends a key even when the allocation
    // fails; a leaf without a key would break the rule that non-terminal edges have a child.
    edge->terminal = 1;
    if (data == nullptr) {
        return UTL_RADIX_OK;
    }
    // Asks for at least one byte, so that empty data still yields a non-null block and stays
    // distinct from a key stored without data.
    void* copy = std::malloc(size != 0 ? size : 1);
    if (copy == nullptr) {
        return UTL_RADIX_NO_MEMORY;  // stored, without data
    }
    std::memcpy(copy, data, size);
    edge->data = copy;
    edge->release = release;
    return UTL_RADIX_OK;
}

// Finds the edge at whose end `key` ends, following full label matches only.
bool find_edge(UTL_radix_level* root, const char* key, UTL_radix_level** found_level,
               uint8_t* found_slot) {
    const uint32_t length = static_cast<uint32_t>(std::strlen(key));
    if (length == 0) {
        return false;
    }
    UTL_radix_level* level = root;
    uint32_t position = 0;
    while (level != nullptr) {
        const uint32_t rest = length - position;
        UTL_radix_edge* match = nullptr;
        for (uint32_t i = 0; i < level->slots; ++i) {
            UTL_radix_edge* edge = &level->edges[i];
            if (edge->index != UTL_RADIX_FREE_SLOT && edge->label_length <= rest &&
                edge->label_length != 0 &&
                std::memcmp(label_of(edge), key + position, edge->label_length) == 0) {
                // No other sibling can match, as their first bytes differ, so the search commits
                // to this edge. The edge found at the end may be a mere branching point, which is
                // why callers still check terminal.
                match = edge;
                break;
            }
        }
        if (match == nullptr) {
            return false;
        }
        if (match->label_length == rest) {
            *found_level = level;
            *found_slot = match->index;
            return true;
        }
        position += match->label_length;
        level = match->child;
    }
    return false;
}

// Frees the childless edge in `slot` and tidies the levels above it: a level
// left with one edge merges into its parent edge, an empty level (not the
// root) goes, and a parent edge left without child or key goes with it.
int remove_leaf(UTL_radix_level* level, uint8_t slot) {
    for (;;) {
        UTL_radix_edge* edge = &level->edges[slot];
        free_label(edge);
        release_data(edge);
        make_free(edge);
        --level->edges_in_use;
        // In the root, or below an edge that ends a key, a single edge may remain, and the merge
        // then does nothing. By this point the key is already gone, so a result of
        // UTL_RADIX_NO_MEMORY concerns only the merge.
        if (level->edges_in_use == 1) {
            return merge_into_parent(level);
        }
        if (level->edges_in_use != 0 || level->parent == nullptr) {
            return UTL_RADIX_OK;
        }
        UTL_radix_level* upper_level = level->parent;
        UTL_radix_edge* upper = parent_edge(level);
        upper->child = nullptr;
        free_level(level);
        if (upper->terminal) {
            return UTL_RADIX_OK;
        }
        // Only after an earlier merge failed for want of memory can a
        // non-terminal edge get here; it lists nothing, so it goes too.
        level = upper_level;
        slot = upper->index;
    }
}

// ---- key lists and the key buffer ------------------------------------------

struct KeyBuffer {
    char* text = nullptr;
    uint32_t length = 0;
    uint32_t capacity = 0;

    ~KeyBuffer() { std::free(text); }

    bool append(const char* bytes, uint32_t count) {
        // Counts the terminator and doubles what is needed: a first append of 3 bytes needs 4 and
        // allocates 8, and 5 more bytes need 9 and allocate 18.
        if (length + count + 1 > capacity) {
            const uint32_t wanted = (length + count + 1) * 2;
            char* grown = static_cast<char*>(std::realloc(text, wanted));
            if (grown == nullptr) {
                return false;
            }
            text = grown;
            capacity = wanted;
        }
        std::memcpy(text + length, bytes, count);
        length += count;
        text[length] = '\0';
        return true;
    }

    // Undoes the latest append as the walk leaves an edge. Needs an earlier successful append,
    // because the terminator is written into the allocated text.
    void drop(uint32_t count) {
        length = count <= length ? length - count : 0;
        text[length] = '\0';
    }
};

void reset_list(UTL_radix_key_list* list) {
    list->keys = nullptr;
    list->data = nullptr;
    list->count = 0;
    list->capacity = 0;
}

// Frees the key copies and both arrays but not the blocks the data array points to, which still
// belong to the trie.
void release_list(UTL_radix_key_list* list) {
    for (uint32_t i = 0; i < list->count; ++i) {
        std::free(list->keys[i]);
    }
    std::free(list->keys);
    std::free(list->data);
    reset_list(list);
}

bool add_key(UTL_radix_key_list* list, const KeyBuffer& buffer, void* data) {
    if (list->count == list->capacity) {
        const uint32_t wanted = list->capacity + kListStep;
        char** keys = static_cast<char**>(std::realloc(list->keys, sizeof(char*) * wanted));
        if (keys == nullptr) {
            return false;
        }
        // Stored at once because realloc has already released the old array. If the second realloc
        // fails, release_list then frees the right block, and capacity stays at the size both
        // arrays have.
        list->keys = keys;
        void** datas = static_cast<void**>(std::realloc(list->data, sizeof(void*) * wanted));
        if (datas == nullptr) {
            return false;
        }
        list->data = datas;
        list->capacity = wanted;
    }
    char* copy = static_cast<char*>(std::malloc(buffer.length + 1));
    if (copy == nullptr) {
        return false;
    }
    std::memcpy(copy, buffer.text, buffer.length + 1);
    list->keys[list->count] = copy;
    list->data[list->count] = data;
    ++list->count;
    return true;
}

// Lists, depth first, every key below `start` (the buffer holds the key
// bytes above it), walking back up by parent links until the level whose
// parent is `stop`.
int enumerate_from(UTL_radix_level* start, UTL_radix_level* stop, KeyBuffer& buffer,
                   UTL_radix_key_list* list) {
    UTL_radix_level* level = start;
    uint32_t slot = 0;
    for (;;) {
        if (slot < level->slots) {
            UTL_radix_edge* edge = &level->edges[slot];
            if (edge->index == UTL_RADIX_FREE_SLOT) {
                ++slot;
                continue;
            }
            if (!buffer.append(label_of(edge), edge->label_length)) {
                return UTL_RADIX_NO_MEMORY;
            }
            // The key is listed before its child level is entered, so "car" comes before "carton".
            if (edge->terminal && !add_key(list, buffer, edge->data)) {
                return UTL_RADIX_NO_MEMORY;
            }
            if (edge->child != nullptr) {
                level = edge->child;
                slot = 0;
                continue;
            }
            // Reached only for an edge without a child, which must then end a key; otherwise the
            // trie's structure is broken.
            if (!edge->terminal) {
                RTL_trap_at_line_fmt(kSourceFile, __LINE__,
                                     "A next level was expected, but none found. current index=%u",
                                     static_cast<unsigned>(edge->index));
            }
            buffer.drop(edge->label_length);
            ++slot;
            continue;
        }
        // Tested only once a level is exhausted. A full listing passes a null stop, which matches
        // the root's parent; a prefix listing passes the level above its start, so siblings of the
        // starting edge are not visited.
        if (level->parent == stop) {
            return UTL_RADIX_OK;
        }
        if (level->parent == nullptr) {
            if (stop != nullptr) {
                RTL_trap_at_line_fmt(kSourceFile, __LINE__,
                                     "A previous level was expected, but none found. previous "
                                     "index=%u. stop previous "
                                     "index=%u",
                                     static_cast<unsigned>(level->parent_edge_index),
                                     static_cast<unsigned>(stop->parent_edge_index));
            } else {
                RTL_trap_at_line_fmt(kSourceFile, __LINE__,
                                     "A previous level was expected, but none found. previous "
                                     "index=%u. no stop level",
                                     static_cast<unsigned>(level->parent_edge_index));
            }
            return UTL_RADIX_OK;
        }
        const uint8_t index = level->parent_edge_index;
        level = level->parent;
        // The parent edge's label stayed in the buffer while its subtree was listed, and comes off
        // now. Its key was added on the way down, so the walk resumes at the next slot.
        buffer.drop(level->edges[index].label_length);
        slot = index + 1u;
    }
}

// A failed or empty listing leaves the caller a cleared list with nothing to free. Partial results
// are never returned.
int finish_listing(int result, UTL_radix_key_list* list) {
    if (result == UTL_RADIX_OK && list->count > 0) {
        return UTL_RADIX_OK;
    }
    release_list(list);
    return result == UTL_RADIX_OK ? UTL_RADIX_NOT_FOUND : result;
}

}  // namespace

int UTL_radix_trie_init(UTL_radix_trie* handle) {
    if (handle == nullptr) {
        return UTL_RADIX_INVALID;
    }
    handle->root = new_level(nullptr, UTL_RADIX_ROOT_INDEX);
    return handle->root != nullptr ? UTL_RADIX_OK : UTL_RADIX_NO_MEMORY;
}

int UTL_radix_trie_insert(UTL_radix_level* root, const char* key, const void* data, uint32_t size,
                          UTL_radix_release_fn release) {
    if (root == nullptr || key == nullptr) {
        return UTL_RADIX_INVALID;
    }
    // Label lengths are 8 bits: a longer key could not be held whole in one
    // label.
    const size_t key_length = std::strlen(key);
    // An empty key has no edge at which it could end, so it is refused.
    if (key_length == 0 || key_length > UTL_RADIX_MAX_KEY) {
        return UTL_RADIX_INVALID;
    }
    const uint32_t length = static_cast<uint32_t>(key_length);
    UTL_radix_level* level = root;
    uint32_t position = 0;
    uint8_t slot = 0;
    for (;;) {
        const uint32_t rest = length - position;
        const char* tail = key + position;
        bool descended = false;
        for (uint32_t i = 0; i < level->slots; ++i) {
            UTL_radix_edge* edge = &level->edges[i];
            if (edge->index == UTL_RADIX_FREE_SLOT) {
                continue;
            }
            const uint32_t label_length = edge->label_length;
            const uint32_t common = common_length(label_of(edge), label_length, tail, rest);
            // At most one sibling shares a first byte with the rest of the key, so the first edge
            // past this test decides the outcome. If none does, a new edge is added to this level.
            if (common == 0) {
                continue;
            }
            if (common == label_length) {
                if (rest == label_length) {
                    if (edge->terminal) {
                        return UTL_RADIX_INVALID;
                    }
                    // The edge existed only as a branching point. Giving it a key changes no
                    // links.
                    return finish_insert(edge, data, size, release);
                }
                if (edge->child != nullptr) {
                    position += label_length;
                    level = edge->child;
                    descended = true;
                    break;
                }
                // The key runs on beyond a leaf, as when "carton" is added after "car". The leaf
                // keeps its own key and data and gains a level holding "ton", attached only once
                // that edge has been built.
                UTL_radix_level* child = new_level(level, edge->index);
                if (child == nullptr) {
                    return UTL_RADIX_NO_MEMORY;
                }
                if (add_edge(child, tail + label_length, rest - label_length, &slot) !=
                    UTL_RADIX_OK) {
                    free_level(child);
                    return UTL_RADIX_NO_MEMORY;
                }
                edge->child = child;
                return finish_insert(&child->edges[slot], data, size, release);
            }
            UTL_radix_level* split = nullptr;
            // The key leaves the label partway. Adding "cat" to a lone "carton" shares 2 bytes,
            // giving "ca" above "rton" and "t"; adding "car" shares 3 and ends exactly at the cut,
            // so the upper edge itself takes the key.
            if (split_edge(level, static_cast<uint8_t>(i), common, &split) != UTL_RADIX_OK) {
                return UTL_RADIX_NO_MEMORY;
            }
            if (rest == common) {
                return finish_insert(&level->edges[i], data, size, release);
            }
            if (add_edge(split, tail + common, rest - common, &slot) != UTL_RADIX_OK) {
                return UTL_RADIX_NO_MEMORY;  // the split alone leaves a sound trie
            }
            return finish_insert(&split->edges[slot], data, size, release);
        }
        if (!descended) {
            const int added = add_edge(level, tail, rest, &slot);
            if (added != UTL_RADIX_OK) {
                return added;
            }
            return finish_insert(&level->edges[slot], data, size, release);
        }
    }
}

int UTL_radix_trie_lookup(UTL_radix_level* root, const char* key, void** out_data) {
    if (root == nullptr || key == nullptr) {
        return UTL_RADIX_INVALID;
    }
    if (root->edges_in_use == 0) {
        return UTL_RADIX_NOT_FOUND;
    }
    UTL_radix_level* level = nullptr;
    uint8_t slot = 0;
    if (!find_edge(root, key, &level, &slot) || !level->edges[slot].terminal) {
        return UTL_RADIX_NOT_FOUND;
    }
    // Hands out the trie's own block, which lasts until the key is removed or the trie is freed.
    // It is null for a key stored without data, and the caller's variable is left untouched on a
    // miss.
    if (out_data != nullptr) {
        *out_data = level->edges[slot].data;
    }
    return UTL_RADIX_OK;
}

int UTL_radix_trie_remove(UTL_radix_level* root, const char* key) {
    if (root == nullptr || key == nullptr || root->edges_in_use == 0) {
        return UTL_RADIX_INVALID;
    }
    UTL_radix_level* level = nullptr;
    uint8_t slot = 0;
    if (!find_edge(root, key, &level, &slot) || !level->edges[slot].terminal) {
        return UTL_RADIX_INVALID;
    }
    UTL_radix_edge* edge = &level->edges[slot];
    if (edge->child == nullptr) {
        return remove_leaf(level, slot);
    }
    release_data(edge);
    // Must be cleared before the merge, which refuses a terminal parent edge. Longer keys below
    // keep this edge alive, but if only one edge follows, the two can now be joined.
    edge->terminal = 0;
    if (edge->child->edges_in_use == 1) {
        return merge_into_parent(edge->child);
    }
    return UTL_RADIX_OK;
}

int UTL_radix_trie_enumerate_all(UTL_radix_level* root, UTL_radix_key_list* list) {
    if (root == nullptr || list == nullptr) {
        return UTL_RADIX_INVALID;
    }
    // Earlier contents are overwritten and not freed, so a list still holding results must be
    // freed before it is used again.
    reset_list(list);
    KeyBuffer buffer;
    return finish_listing(enumerate_from(root, nullptr, buffer, list), list);
}

int UTL_radix_trie_enumerate_by_prefix(UTL_radix_level* root, const char* prefix,
                                       UTL_radix_key_list* list) {
    if (root == nullptr || list == nullptr) {
        return UTL_RADIX_INVALID;
    }
    reset_list(list);
    const uint32_t length =
        prefix != nullptr ? static_cast<uint32_t>(strnlen(prefix, UTL_RADIX_MAX_KEY + 1)) : 0;
    if (length == 0 || length > UTL_RADIX_MAX_KEY) {
        return UTL_RADIX_NOT_FOUND;  // no stored key is that long, and the empty prefix lists
                                     // nothing
    }
    // Walk the prefix; it may end inside an edge's label.
    UTL_radix_level* level = root;
    uint32_t position = 0;
    UTL_radix_edge* end = nullptr;
    while (end == nullptr) {
        const uint32_t rest = length - position;
        UTL_radix_edge* match = nullptr;
        for (uint32_t i = 0; i < level->slots && match == nullptr; ++i) {
            UTL_radix_edge* edge = &level->edges[i];
            if (edge->index == UTL_RADIX_FREE_SLOT || edge->label_length == 0) {
                continue;
            }
            // Compares only as far as both texts reach, so a prefix ending inside a label still
            // matches. With "car" above "ton", the prefix "cart" uses up "car" and then matches
            // the single byte "t".
            const uint32_t compared = edge->label_length < rest ? edge->label_length : rest;
            if (std::memcmp(label_of(edge), prefix + position, compared) == 0) {
                match = edge;
            }
        }
        if (match == nullptr) {
            return UTL_RADIX_NOT_FOUND;
        }
        if (match->label_length >= rest) {
            end = match;
            break;
        }
        if (match->child == nullptr) {
            return UTL_RADIX_NOT_FOUND;
        }
        position += match->label_length;
        level = match->child;
    }
    KeyBuffer buffer;
    // The buffer takes the whole label and not just the part the prefix covers, since listed keys
    // must be complete: prefix "cart" starts from "carton".
    if (!buffer.append(prefix, position) || !buffer.append(label_of(end), end->label_length)) {
        return UTL_RADIX_NO_MEMORY;
    }
    int result = UTL_RADIX_OK;
    if (end->terminal && !add_key(list, buffer, end->data)) {
        result = UTL_RADIX_NO_MEMORY;
    }
    if (result == UTL_RADIX_OK && end->child != nullptr) {
        // Passing the level that holds the end edge as the stop confines the walk to that edge's
        // subtree.
        result = enumerate_from(end->child, level, buffer, list);
    }
    return finish_listing(result, list);
}

int UTL_radix_key_list_free(UTL_radix_key_list* list) {
    // A list cleared by a failed or empty listing has capacity 0, so freeing it reports
    // UTL_RADIX_INVALID, as does freeing a list twice.
    if (list == nullptr || list->capacity == 0) {
        return UTL_RADIX_INVALID;
    }
    release_list(list);
    return UTL_RADIX_OK;
}

int UTL_radix_trie_free(UTL_radix_trie* handle) {
    if (handle == nullptr) {
        return UTL_RADIX_INVALID;
    }
    if (handle->root == nullptr) {
        return UTL_RADIX_OK;
    }
    // Collect every level breadth first before freeing any, so that a work
    // array that cannot grow leaves the trie whole.
    uint32_t capacity = kWorkStep;
    uint32_t count = 0;
    UTL_radix_level** work =
        static_cast<UTL_radix_level**>(std::malloc(sizeof(UTL_radix_level*) * capacity));
    if (work == nullptr) {
        return UTL_RADIX_NO_MEMORY;
    }
    work[count++] = handle->root;
    // The array serves as the queue too: next chases count while children are appended, until no
    // unvisited level remains.
    for (uint32_t next = 0; next < count; ++next) {
        UTL_radix_level* level = work[next];
        for (uint32_t i = 0; i < level->slots; ++i) {
            UTL_radix_edge* edge = &level->edges[i];
            if (edge->index == UTL_RADIX_FREE_SLOT || edge->child == nullptr) {
                continue;
            }
            if (count == capacity) {
                void* grown = std::realloc(work, sizeof(UTL_radix_level*) * (capacity + kWorkStep));
                if (grown == nullptr) {
                    std::free(work);
                    return UTL_RADIX_NO_MEMORY;
                }
                work = static_cast<UTL_radix_level**>(grown);
                capacity += kWorkStep;
            }
            work[count++] = edge->child;
        }
    }
    // No parent or child link is followed in this pass, so the order in which levels are freed
    // does not matter.
    for (uint32_t n = 0; n < count; ++n) {
        UTL_radix_level* level = work[n];
        for (uint32_t i = 0; i < level->slots; ++i) {
            UTL_radix_edge* edge = &level->edges[i];
            if (edge->index == UTL_RADIX_FREE_SLOT) {
                continue;
            }
            free_label(edge);
            release_data(edge);
            make_free(edge);
        }
        free_level(level);
    }
    std::free(work);
    // Clearing the root makes a repeated call return UTL_RADIX_OK without touching freed levels.
    handle->root = nullptr;
    return UTL_RADIX_OK;
}
