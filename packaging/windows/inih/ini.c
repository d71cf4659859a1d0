/* The INI reader of the Windows build, for a machine whose Debian mirror does not serve
   the source package of inih: the interface of Debian's <ini.h> (release 55) with its
   default options (comments start with ';' or '#', inline comments after ';' that
   follows a blank, multi-line values, a UTF-8 byte order mark skipped, 200 bytes a line,
   parsing goes on after an error and the first bad line is returned). */
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "ini.h"

#define LINE_MAX_BYTES 200
#define NAME_MAX_BYTES 50

static char* rstrip(char* s) {
  char* p = s + strlen(s);
  while (p > s && isspace((unsigned char)p[-1])) *--p = '\0';
  return s;
}

static char* lskip(const char* s) {
  while (*s && isspace((unsigned char)*s)) s++;
  return (char*)s;
}

/* The first of chars in s, or the ';' of an inline comment that follows a blank; else
   the end of s. */
static char* find_chars_or_comment(const char* s, const char* chars) {
  int was_space = 0;
  while (*s && (!chars || !strchr(chars, *s)) && !(was_space && *s == ';')) {
    was_space = isspace((unsigned char)*s);
    s++;
  }
  return (char*)s;
}

static void copy_name(char* dest, const char* src, size_t size) {
  strncpy(dest, src, size - 1);
  dest[size - 1] = '\0';
}

int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user) {
  char line[LINE_MAX_BYTES];
  char section[NAME_MAX_BYTES] = "";
  char prev_name[NAME_MAX_BYTES] = "";
  int lineno = 0;
  int error = 0;

  while (reader(line, (int)sizeof line, stream) != NULL) {
    char* start = line;
    lineno++;
    if (lineno == 1 && (unsigned char)start[0] == 0xEF && (unsigned char)start[1] == 0xBB &&
        (unsigned char)start[2] == 0xBF) {
      start += 3;
    }
    const int indented = isspace((unsigned char)*start) != 0;
    start = rstrip(lskip(start));

    if (*start == ';' || *start == '#') {
      /* a comment line */
    } else if (*prev_name && *start && indented) {
      /* a line that continues the value before it */
      char* end = find_chars_or_comment(start, NULL);
      if (*end) *end = '\0';
      rstrip(start);
      if (!handler(user, section, prev_name, start) && !error) error = lineno;
    } else if (*start == '[') {
      char* end = find_chars_or_comment(start + 1, "]");
      if (*end == ']') {
        *end = '\0';
        copy_name(section, start + 1, sizeof section);
        *prev_name = '\0';
      } else if (!error) {
        error = lineno;
      }
    } else if (*start) {
      char* end = find_chars_or_comment(start, "=:");
      if (*end == '=' || *end == ':') {
        *end = '\0';
        char* name = rstrip(start);
        char* value = end + 1;
        end = find_chars_or_comment(value, NULL);
        if (*end) *end = '\0';
        value = lskip(value);
        rstrip(value);
        copy_name(prev_name, name, sizeof prev_name);
        if (!handler(user, section, name, value) && !error) error = lineno;
      } else if (!error) {
        error = lineno;
      }
    }
  }
  return error;
}

static char* file_reader(char* str, int num, void* stream) { return fgets(str, num, (FILE*)stream); }

int ini_parse_file(FILE* file, ini_handler handler, void* user) {
  return ini_parse_stream(file_reader, file, handler, user);
}

int ini_parse(const char* filename, ini_handler handler, void* user) {
  FILE* file = fopen(filename, "rb");
  if (!file) return -1;
  int error = ini_parse_file(file, handler, user);
  fclose(file);
  return error;
}

typedef struct {
  const char* ptr;
  size_t left;
} string_stream;

static char* string_reader(char* str, int num, void* stream) {
  string_stream* ctx = (string_stream*)stream;
  if (ctx->left == 0 || num < 2) return NULL;
  char* out = str;
  while (num > 1 && ctx->left) {
    const char c = *ctx->ptr++;
    ctx->left--;
    *out++ = c;
    num--;
    if (c == '\n') break;
  }
  *out = '\0';
  return str;
}

int ini_parse_string(const char* string, ini_handler handler, void* user) {
  string_stream ctx = {string, strlen(string)};
  return ini_parse_stream(string_reader, &ctx, handler, user);
}
