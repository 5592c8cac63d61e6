/* A stand-in host program for the interface tests: loads libtabulex.so from its own folder with dlopen and runs
 * commands from standard input, one per line, printing one result line each (texts as hexadecimal bytes):
 *   exports                 "<n>" resolved interface names, then the missing ones
 *   connect USER PASS       "<id>"          connect_server USER PASS   "<result>"
 *   sql TEXT                "<0|1>"         err                        "<number> <hex text>"
 *   rows                    "<columns> <rowcount>", one line per column name and per row ("~" = absent)
 *   lastid                  "<id>"          shutdown                   "<result>"
 *   sqlhex HEX              "<0|1>": the statement's bytes in hexadecimal, sent with their length
 *   next                    "row" or "end"  lengths                    the current row's byte lengths, or "~" */
#include <dlfcn.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static void* g_library;
static const char* const kNames[] = {"_Connect",      "_SQL",          "_SQLSize",         "_GetErrorNr",
                                     "_GetDBError",   "_GetSPCount",   "_GetSpalten",      "_GetZeile",
                                     "_GetRowCount",  "_GetLastID",    "_GetLastZeit",     "_ServerShutDown",
                                     "GetVerbindung", "SetVerbindung", "_GetZeilenLaengen"};

static void* symbol(const char* name) {
  return dlsym(g_library, name);
}

static void printHex(const char* text) {
  if (text == NULL) {
    fputs("~", stdout);
    return;
  }
  if (*text == '\0') fputs("-", stdout);
  for (const unsigned char* byte = (const unsigned char*)text; *byte != 0; ++byte) printf("%02x", *byte);
}

int main(void) {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 32);
  if (length <= 0) return 2;
  path[length] = 0;
  strcpy(strrchr(path, '/') + 1, "libtabulex.so");
  g_library = dlopen(path, RTLD_NOW);
  if (g_library == NULL) {
    printf("dlopen failed: %s\n", dlerror());
    return 2;
  }
  char line[4096];
  while (fgets(line, sizeof line, stdin) != NULL) {
    line[strcspn(line, "\n")] = 0;
    char user[256] = "", password[256] = "";
    if (strcmp(line, "exports") == 0) {
      int found = 0;
      for (size_t index = 0; index < sizeof kNames / sizeof kNames[0]; ++index) found += symbol(kNames[index]) != NULL;
      printf("%d\n", found);
    } else if (sscanf(line, "connect_server %255s %255s", user, password) == 2) {
      printf("%d\n", ((int32_t(*)(const char*, const char*, const char*))symbol("_Connect"))(user, password, "srv"));
    } else if (sscanf(line, "connect %255s %255s", user, password) == 2) {
      printf("%d\n", ((int32_t(*)(const char*, const char*, const char*))symbol("_Connect"))(user, password, NULL));
    } else if (strncmp(line, "sql ", 4) == 0) {
      printf("%d\n", ((uint8_t(*)(const char*))symbol("_SQL"))(line + 4));
    } else if (strcmp(line, "err") == 0) {
      printf("%d ", ((int32_t(*)(void))symbol("_GetErrorNr"))());
      printHex(((const char* (*)(void))symbol("_GetDBError"))());
      printf("\n");
    } else if (strcmp(line, "rows") == 0) {
      int32_t columns = ((int32_t(*)(void))symbol("_GetSPCount"))();
      printf("%d %d\n", columns, ((int32_t(*)(void))symbol("_GetRowCount"))());
      char** names = ((char** (*)(void))symbol("_GetSpalten"))();
      for (int32_t column = 0; names != NULL && column < columns; ++column) {
        printHex(names[column]);
        printf("\n");
      }
      char** row;
      while ((row = ((char** (*)(void))symbol("_GetZeile"))()) != NULL) {
        for (int32_t column = 0; column < columns; ++column) {
          printHex(row[column]);
          printf(column + 1 < columns ? " " : "\n");
        }
      }
      printf("%s\n", ((char** (*)(void))symbol("_GetZeile"))() == NULL ? "end" : "more");
    } else if (strncmp(line, "sqlhex ", 7) == 0) {
      char bytes[2048];
      int32_t count = 0;
      unsigned value;
      for (const char* digit = line + 7; count < (int32_t)sizeof bytes && sscanf(digit, "%2x", &value) == 1; digit += 2)
        bytes[count++] = (char)value;
      printf("%d\n", ((uint8_t(*)(const char*, int32_t))symbol("_SQLSize"))(bytes, count));
    } else if (strcmp(line, "next") == 0) {
      printf("%s\n", ((char** (*)(void))symbol("_GetZeile"))() != NULL ? "row" : "end");
    } else if (strcmp(line, "lengths") == 0) {
      const uint32_t* lengths = ((const uint32_t* (*)(void))symbol("_GetZeilenLaengen"))();
      int32_t columns = ((int32_t(*)(void))symbol("_GetSPCount"))();
      if (lengths == NULL) fputs("~", stdout);
      for (int32_t column = 0; lengths != NULL && column < columns; ++column)
        printf(column + 1 < columns ? "%u " : "%u", lengths[column]);
      printf("\n");
    } else if (strcmp(line, "lastid") == 0) {
      printf("%llu\n", (unsigned long long)((uint64_t(*)(void))symbol("_GetLastID"))());
    } else if (strcmp(line, "shutdown") == 0) {
      printf("%d\n", ((int32_t(*)(void))symbol("_ServerShutDown"))());
    } else {
      printf("?\n");
    }
    fflush(stdout);
  }
  return 0;
}
