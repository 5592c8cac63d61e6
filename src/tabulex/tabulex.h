/*
 * Tabulex: the small single-user SQL engine, loaded by Kordala as libtabulex.so.
 *
 * This is the whole public interface: fourteen plain C functions, one optional fifteenth, _GetZeilenLaengen
 * (a host that must also run with an engine without it looks it up and does without), and the optional text
 * TabulexProductName. Every text passed in or
 * out is Windows-1252.
 * A statement given without its size ends at its first NUL. Given with its size (_SQLSize), it ends at the
 * first NUL that is not escaped by a backslash inside a double-quoted value, so it may carry escaped NUL bytes
 * (BLOB data).
 *
 * Ownership: every text and array returned belongs to the engine. It stays valid until the next statement of
 * the same connection starts or the library is unloaded. The caller never frees it.
 *
 * Threads: single-threaded. Call every function from one thread of the host program.
 *
 * The engine exists from loading to unloading the library; without it every function returns 0 or null.
 * All calls except _Connect act on the current connection, which the last _Connect chose.
 */
#ifndef TABULEX_H
#define TABULEX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Logs in. user, password: NUL-terminated, read only (the password buffer is never written). server: must be
 * null; this edition is no client of a server, and a non-null server text prints a notice on standard error
 * after the login and returns 1 (the OK result of that notice) instead of the id.
 * Result: the new connection id (never 0), which becomes the current connection; 0 when refused (error 26),
 * which also makes the current connection id 0. */
int32_t _Connect(const char* user, const char* password, const char* server);

/* Runs one statement on the current connection. sql: the statement text (see above), read only.
 * Result: 1 on success, 0 on failure (then read _GetErrorNr and _GetDBError). A null text returns 0. */
uint8_t _SQL(const char* sql);

/* Same as _SQL, but a size of 0 or more bounds the statement: the engine reads at most `size` bytes, so a
 * statement with escaped data never runs past the caller's buffer. A negative size (-1) reads to the closing
 * NUL as _SQL does. */
uint8_t _SQLSize(const char* sql, int32_t size);

/* Error number of the current connection's last statement (0 none, 1 to 27, -1); without a logged-in
 * connection the engine's last error (13 when nothing else happened, 21 for a missing Tabulex.ini, 26 after a
 * refused login). */
int32_t _GetErrorNr(void);

/* The German text of that error, NUL-terminated, owned by the engine (valid until the next statement). */
const char* _GetDBError(void);

/* Number of result columns of the last statement. */
int32_t _GetSPCount(void);

/* The result column names of the last statement in select-list order: an array of _GetSPCount() texts,
 * owned by the engine, or null without a connection. */
char** _GetSpalten(void);

/* The next result row: an array of _GetSPCount() texts (an entry is null for a column of a LEFT JOIN table
 * that contributed no row), owned by the engine; advances the row cursor. Null when no row is left. */
char** _GetZeile(void);

/* Optional. The byte lengths of the row the last _GetZeile returned, one per column (0 for an absent entry):
 * a text may hold NUL bytes (BLOB data), so its terminator does not tell where it ends. Owned by the engine,
 * valid until the next _GetZeile or statement; null when no row is current (before the first _GetZeile of a
 * result, after the one that returned null, without a connection). */
const uint32_t* _GetZeilenLaengen(void);

/* Number of rows produced by the last statement; 0 without a connection. */
int32_t _GetRowCount(void);

/* AUTO_INCREMENT value recorded by the last successful INSERT of the connection; 0 without a connection. */
uint64_t _GetLastID(void);

/* Duration of the last statement in milliseconds; 0 without a connection. */
uint64_t _GetLastZeit(void);

/* This edition is no server: prints a notice on standard error and returns 1 (the OK result). */
int32_t _ServerShutDown(void);

/* Inert in this edition: does nothing. The three texts are not read. */
void GetVerbindung(const char* first, const char* second, const char* third);

/* Inert in this edition: does nothing and returns 0 (failure). The three texts are not read. */
uint8_t SetVerbindung(const char* first, const char* second, const char* third);

/* Not a function: the engine's product name, a NUL-ended text that the host reads as it is (the version
 * information a library file carries on other systems). */
extern const char TabulexProductName[];

#ifdef __cplusplus
}
#endif

#endif /* TABULEX_H */
