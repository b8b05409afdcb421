#pragma once
// Registers with the facade the creation hook of the account service the
// facade hands out: the authentication manager, made on first use.

void OrviRegisterAccountHooks();
