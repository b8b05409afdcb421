#pragma once
// The record store of the configuration database: item records kept in a
// radix trie keyed by item name. A handle is the address of the trie's copy
// of the record, stable until the record is removed. No lock of its own:
// the database lock guards it.

#include "engine/storage/cfg/cfg_database.h"

struct UTL_radix_trie;

// Creates the trie, releasing a store left by an earlier power-up. 0, or
// CFG_FAILURE when the trie cannot be created (the store then fails every
// call). `release` is called with every record the store frees.
int cfg_db_internal_pwrp(cfg_db_release_fn release);

int cfg_db_internal_add_record(const cfg_db_record* record);
int cfg_db_internal_remove_record(cfg_db_hndl record);
int cfg_db_internal_lookup_hndl(const char* name, cfg_db_hndl* out);
int cfg_db_internal_get_record(cfg_db_hndl handle, cfg_db_record** out);
// Prefix none (or empty): every record. CFG_NOT_FOUND when none matched.
int cfg_db_internal_search_get_hndls(const char* prefix, cfg_db_hndl_list* list);
void cfg_db_internal_lock();
void cfg_db_internal_unlock();

// Test hook: the function that creates the trie (null restores the real one).
using cfg_db_internal_trie_init_fn = int (*)(UTL_radix_trie* trie);
void cfg_db_internal_set_trie_init(cfg_db_internal_trie_init_fn init);
