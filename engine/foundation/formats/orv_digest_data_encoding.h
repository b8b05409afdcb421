#pragma once

#include <openssl/types.h>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::FileSystem {
class File;
}

// Digests and thin wrappers over OpenSSL's high-level (EVP) interfaces. Keys,
// initialisation vectors and expected values always come from the callers;
// nothing here holds a key. OpenSSL's error details are not kept.

// The MD5 digest (RFC 1321) as 32 lower-case hexadecimal digits.
UNI::String CalculateMD5(unsigned char* data, unsigned int length);
// The MD5 of as many bytes as the file holds (the size from the attributes
// of its path), read from its current position. An empty file gives the
// digest of empty input; a file that is not open or not a regular file, or
// a read that comes up short, gives an empty text.
UNI::String CalculateMD5(Velmarsh::FileSystem::File& file);

// RSA with PKCS #1 v1.5 padding. A key argument is the text of a PEM block in
// memory with its length: public keys in SubjectPublicKeyInfo form ("PUBLIC
// KEY"), private keys unencrypted in the traditional or PKCS #8 form. `out`
// must have room for the key's modulus size in bytes. The result is the
// number of bytes written, or -1 when the key cannot be read, is not an RSA
// key, or the operation fails.
int RSA_encrypt_public(unsigned char* data, int length, unsigned char* publicKeyPem, int keyLength,
                       unsigned char* out);
// Recovers data enciphered with the private key (the inverse of
// RSA_encrypt_private).
int RSA_decrypt_public(unsigned char* data, int length, unsigned char* publicKeyPem, int keyLength,
                       unsigned char* out);
int RSA_encrypt_private(unsigned char* data, int length, unsigned char* privateKeyPem,
                        int keyLength, unsigned char* out);
int RSA_decrypt_private(unsigned char* data, int length, unsigned char* privateKeyPem,
                        int keyLength, unsigned char* out);

// AES-256 in CBC mode with PKCS #7 padding; key 32 bytes, initialisation
// vector 16 bytes. `out` must have room for length + 16 bytes. The result is
// the number of bytes written (encryption: length rounded up to the next
// multiple of 16, a whole block more when it already is one), or -1 on any
// failure, a wrong padding after decryption included.
int AES_256_cbc_encrypt(unsigned char* data, int length, unsigned char* key, unsigned char* iv,
                        unsigned char* out);
int AES_256_cbc_decrypt(unsigned char* data, int length, unsigned char* key, unsigned char* iv,
                        unsigned char* out);

// Checks an RSASSA-PKCS1-v1_5 signature with SHA-256 over the data (the JWS
// algorithm RS256). Takes ownership of the key and frees it in every case.
// True only when the key is an RSA key and OpenSSL confirms the signature.
bool internal_RSA_verify(EVP_PKEY* key, unsigned char* data, int length, unsigned char* signature,
                         int signatureLength);
// The public key from its modulus and public exponent, each an unsigned
// big-endian byte string; false when the key cannot be assembled.
bool RSA_verify(unsigned char* modulus, int modulusLength, unsigned char* exponent,
                int exponentLength, unsigned char* data, int length, unsigned char* signature,
                int signatureLength);
// The public key from a PEM block as RSA_encrypt_public reads it; false when
// it cannot be read.
bool RSA_verify(unsigned char* publicKeyPem, int keyLength, unsigned char* data, int length,
                unsigned char* signature, int signatureLength);
