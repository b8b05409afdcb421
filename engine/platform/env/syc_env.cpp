#include "engine/platform/env/syc_env.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/platform/os/tsk.h"
#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_utf.h"
#include "engine/platform/utl/utl_str.h"

namespace {

constexpr size_t kMaxNameLength = 30;

// One variable of the table; name and value are heap texts of their own.
struct Variable {
    Variable* next;
    Variable* prev;
    char* name;
    char* value;
};

// The table, newest variable first. Every operation holds the semaphore for
// its whole run.
Variable* g_variables = nullptr;
TSK_smphr_type g_env_smphr = TSK_SMPHR_STATIC_INIT;

std::atomic<uint32_t> g_unit_id{0};

class TableLock {
public:
    TableLock() { TSK_reserve_smphr(&g_env_smphr); }
    ~TableLock() { TSK_release_smphr(&g_env_smphr); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
};

bool is_name_char(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool is_valid_name(const char* name) {
    if (name == nullptr || *name == '\0') {
        return false;
    }
    size_t length = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        if (!is_name_char(static_cast<unsigned char>(*p)) || ++length > kMaxNameLength) {
            return false;
        }
    }
    return true;
}

char* copy_text(const char* text) {
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr) {
        std::memcpy(copy, text, size);
    }
    return copy;
}

// Caller holds the table's semaphore.
Variable* find_variable(const char* name) {
    for (Variable* v = g_variables; v != nullptr; v = v->next) {
        if (std::strcmp(v->name, name) == 0) {
            return v;
        }
    }
    return nullptr;
}

// The state machine of both expansions. Fed one character at a time; writes
// into out when it is given, else only counts, so that the measuring and the
// writing pass run the same code.
class Expander {
public:
    Expander(bool utf8_names, char* out) : utf8_names_(utf8_names), out_(out) {}

    void feed(const char* bytes, size_t length) {
        // Every character that steers the machine is ASCII, and a multi-byte
        // UTF-8 character never is.
        const int c = length == 1 ? static_cast<unsigned char>(*bytes) : -1;
        switch (state_) {
            case State::text:
                if (c == '%') {
                    state_ = State::percent;
                } else {
                    emit(bytes, length);
                }
                break;
            case State::percent:
                if (c == '%') {
                    emit("%", 1);
                    state_ = State::text;
                } else if (c == '{') {
                    name_length_ = 0;
                    state_ = State::open;
                }
                break;
            case State::open:
                if (c == '}') {
                    state_ = State::text;
                } else if (!utf8_names_ || is_name_char(c)) {
                    append_to_name(bytes, length);
                    state_ = State::name;
                } else {
                    state_ = State::text;
                }
                break;
            case State::name:
                if (c == '}') {
                    name_[name_length_] = '\0';
                    if (const Variable* v = find_variable(name_)) {
                        emit(v->value, std::strlen(v->value));
                    }
                    state_ = State::text;
                } else if (!utf8_names_ || is_name_char(c)) {
                    append_to_name(bytes, length);
                }
                break;
        }
    }

    size_t size() const { return size_; }

private:
    enum class State { text, percent, open, name };

    void emit(const char* bytes, size_t length) {
        if (out_ != nullptr) {
            std::memcpy(out_ + size_, bytes, length);
        }
        size_ += length;
    }

    // Names are looked up by their first characters only; the byte form may
    // meet a multi-byte character here, which is kept whole or not at all.
    void append_to_name(const char* bytes, size_t length) {
        if (name_length_ + length <= kMaxNameLength && name_length_ < kMaxNameLength) {
            std::memcpy(name_ + name_length_, bytes, length);
            name_length_ += length;
        }
    }

    const bool utf8_names_;
    char* const out_;
    State state_ = State::text;
    char name_[kMaxNameLength + 1] = {};
    size_t name_length_ = 0;
    size_t size_ = 0;
};

void feed_bytes(Expander& expander, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        expander.feed(p, 1);
    }
}

void feed_utf8(Expander& expander, const char* text) {
    UNI_chr_iterator it;
    UNI_chr_iterator_const_set_begin(text, 0, UNI_CP_UTF8, &it);
    for (;;) {
        size_t length = 0;
        const char* character = UNI_chr_iterator_get_addr(&it, &length);
        if (character == nullptr || length == 0 || *character == '\0') {
            return;
        }
        expander.feed(character, length);
        if (UNI_chr_iterator_next(&it) == 0) {
            return;
        }
    }
}

char* expand(const char* text, bool utf8) {
    if (text == nullptr) {
        return nullptr;
    }
    auto feed = utf8 ? feed_utf8 : feed_bytes;

    // Both passes under one hold of the semaphore, so that the values measured
    // are the values written.
    TableLock lock;
    Expander measure(utf8, nullptr);
    feed(measure, text);
    const size_t size = measure.size();

    char* result = static_cast<char*>(utf8 ? std::calloc(size + 1, 1) : std::malloc(size + 1));
    if (result == nullptr) {
        return nullptr;
    }
    Expander write(utf8, result);
    feed(write, text);
    result[write.size()] = '\0';
    return result;
}

}  // namespace

char* SYC_env_get(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    TableLock lock;
    const Variable* v = find_variable(name);
    return v != nullptr ? copy_text(v->value) : nullptr;
}

bool SYC_env_get_bool(const char* name, bool default_value) {
    char* value = SYC_env_get(name);
    if (value == nullptr) {
        return default_value;
    }
    UTL_str_to_lower(value);
    static const char* const kTrueWords[] = {"t", "yes", "on", "true", "1"};
    static const char* const kFalseWords[] = {"f", "no", "off", "false", "0"};
    bool result = default_value;
    for (const char* word : kTrueWords) {
        if (std::strcmp(value, word) == 0) {
            result = true;
        }
    }
    for (const char* word : kFalseWords) {
        if (std::strcmp(value, word) == 0) {
            result = false;
        }
    }
    std::free(value);
    return result;
}

int SYC_env_set(const char* name, const char* value) {
    if (!is_valid_name(name) || value == nullptr) {
        return 0;
    }
    char* new_value = copy_text(value);
    if (new_value == nullptr) {
        return 0;
    }
    TableLock lock;
    if (Variable* v = find_variable(name)) {
        std::free(v->value);
        v->value = new_value;
        return 1;
    }
    auto* v = static_cast<Variable*>(std::malloc(sizeof(Variable)));
    char* new_name = v != nullptr ? copy_text(name) : nullptr;
    if (new_name == nullptr) {
        std::free(v);
        std::free(new_value);
        return 0;
    }
    v->name = new_name;
    v->value = new_value;
    v->prev = nullptr;
    v->next = g_variables;
    if (g_variables != nullptr) {
        g_variables->prev = v;
    }
    g_variables = v;
    return 1;
}

void SYC_env_unset(const char* name) {
    if (name == nullptr) {
        return;
    }
    TableLock lock;
    Variable* v = find_variable(name);
    if (v == nullptr) {
        return;
    }
    if (v->prev != nullptr) {
        v->prev->next = v->next;
    } else {
        g_variables = v->next;
    }
    if (v->next != nullptr) {
        v->next->prev = v->prev;
    }
    std::free(v->name);
    std::free(v->value);
    std::free(v);
}

char* SYC_env_expand_str(const char* text) { return expand(text, false); }

char* SYC_env_expand_ustr(const char* text) { return expand(text, true); }

SYC_env_list_cell* syc_env_list() {
    TableLock lock;
    size_t n = 0;
    for (const Variable* v = g_variables; v != nullptr; v = v->next) {
        ++n;
    }
    auto* list = static_cast<SYC_env_list_cell*>(std::calloc(n + 1, sizeof(SYC_env_list_cell)));
    if (list == nullptr) {
        return nullptr;
    }
    uint32_t copied = 0;
    for (const Variable* v = g_variables; v != nullptr; v = v->next) {
        if (char* name = copy_text(v->name)) {
            list[++copied].name = name;
        }
    }
    list[0].count = copied;
    return list;
}

void syc_env_list_free(SYC_env_list_cell* list) {
    if (list == nullptr) {
        return;
    }
    for (uint32_t i = 1; i <= list[0].count; ++i) {
        std::free(list[i].name);
    }
    std::free(list);
}

void syc_env_init() {}

void syc_env_pwrp() {}

uint32_t SYC_get_unit_id() { return g_unit_id.load(std::memory_order_relaxed); }

void SYC_set_unit_id(uint32_t id) { g_unit_id.store(id, std::memory_order_relaxed); }
