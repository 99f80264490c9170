/* A plain C host of vrkpp.dll that knows only the published interface: it
   loads the DLL by name, finds each of the ten exports by its exported name
   and drives both families. Run in a directory of its own; the DLL is found
   beside the program. Prints one line per failed check and exits 1 when any
   check failed. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

typedef unsigned(__stdcall* VersionFn)(void);
typedef int (*InstallFn)(char*);
typedef int (*FileFn)(char*, char*);
typedef int (*LineFn)(char*, char*, unsigned);
typedef int (*UninstallFn)(void);
typedef int (*CompilerInstallFn)(void);
typedef void (*AddPathFn)(char*);
typedef int (*DefineFn)(char*, char*);
/* The compiler family returns the host's CodeBuf; its first two fields are
   the bytes and their count. */
struct CodeBufView {
  char* bytes;
  unsigned count;
};
typedef struct CodeBufView* (*PreprocessFn)(char*, unsigned long);
typedef void (*CodeBufDeleteFn)(struct CodeBufView**);

static int failures = 0;

static void Check(int ok, const char* what) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    ++failures;
  }
}

/* Any function: each is cast to its own type where it is found. */
typedef void (*AnyFn)(void);

static AnyFn Find(HMODULE dll, const char* name) {
  AnyFn f = (AnyFn)GetProcAddress(dll, name);
  if (f == NULL) {
    printf("FAILED: no export %s\n", name);
    ++failures;
  }
  return f;
}

static int WriteFileText(const char* name, const char* text) {
  FILE* f = fopen(name, "wb");
  if (f == NULL) return 0;
  fputs(text, f);
  return fclose(f) == 0;
}

static int FileIs(const char* name, const char* bytes) {
  char buffer[256];
  size_t n;
  FILE* f = fopen(name, "rb");
  if (f == NULL) return 0;
  n = fread(buffer, 1, sizeof buffer, f);
  fclose(f);
  return n == strlen(bytes) && memcmp(buffer, bytes, n) == 0;
}

int main(void) {
  char out[64];
  HMODULE dll = LoadLibraryA("vrkpp.dll");
  HMODULE gen = LoadLibraryA("vrkgen.dll");
  if (dll == NULL || gen == NULL) {
    printf("FAILED: vrkpp.dll or vrkgen.dll not loaded (error %lu)\n", (unsigned long)GetLastError());
    return 1;
  }
  VersionFn version = (VersionFn)Find(dll, "_vk2PPVersion@0");
  InstallFn install = (InstallFn)Find(dll, "_PreProcessorInstall");
  FileFn file = (FileFn)Find(dll, "_PreProcessFile");
  LineFn line = (LineFn)Find(dll, "_PreProcessLine");
  UninstallFn uninstall = (UninstallFn)Find(dll, "_PreProcessorUninstall");
  CompilerInstallFn ccInstall = (CompilerInstallFn)Find(dll, "_Z19InstallPreProcessorv");
  AddPathFn addPath = (AddPathFn)Find(dll, "_Z18DMM_addIncludePathPc");
  DefineFn define = (DefineFn)Find(dll, "_Z15DMM_defineIdentPcS_");
  PreprocessFn preprocess = (PreprocessFn)Find(dll, "_Z10preprocessPcm");
  UninstallFn ccUninstall = (UninstallFn)Find(dll, "_Z21UninstallPreProcessorv");
  CodeBufDeleteFn codeBufDelete = (CodeBufDeleteFn)Find(gen, "CodeBufDelete");
  if (failures > 0) return 1;
  DeleteFileA("ok.ppo");
  DeleteFileA("main.ppo");
  DeleteFileA("cc.ppo");

  /* The version word. */
  Check(version() == 0x015A014Bu, "the version is 0x015A014B");

  /* The stand-alone family: setup failures, a header, a file, a line. */
  Check(line("x", out, 8) == 4015, "a line before installing gives 4015");
  Check(WriteFileText("defs.ch", "#define GREETING \"hello\"\n"), "defs.ch written");
  Check(WriteFileText("main.prg", "? GREETING\n#include \"missing.ch\"\n"), "main.prg written");
  Check(WriteFileText("ok.prg", "? GREETING\n"), "ok.prg written");
  Check(install("defs.ch") == 0, "installing with a header gives 0");
  Check(install(NULL) == 4015, "a second install gives 4015");
  Check(file("ok.prg", "ok.ppo") == 0, "a file gives 0");
  Check(FileIs("ok.ppo", "? \"hello\"\r\n"), "the .ppo holds the translated line with CR LF");
  Check(file("none.prg", "none.ppo") == 4014, "a missing source gives 4014");
  Check(file("main.prg", "main.ppo") == 7, "a missing include stops with 7");
  memset(out, '#', sizeof out);
  Check(line("? GREETING", out, 20) == 0, "a line gives 0");
  Check(strcmp(out, "? \"hello\"") == 0, "the line is translated");
  memset(out, '#', sizeof out);
  Check(line("abcdef", out, 3) == 0 && strcmp(out, "abc") == 0, "a line is cut to the size given");
  Check(line(NULL, out, 3) == 4015, "a null line gives 4015");
  Check(uninstall() == 0, "uninstalling gives 0");
  Check(file("ok.prg", NULL) == 4015, "a file after uninstalling gives 4015");

  /* The compiler family: a definition, an include directory, the text. */
  CreateDirectoryA("inc", NULL);
  Check(WriteFileText("inc\\STD.CH", "#define STDLIB 1\n"), "inc\\STD.CH written");
  Check(WriteFileText("cc.prg", "? NAME, STDLIB\n"), "cc.prg written");
  Check(ccInstall() == 1, "InstallPreProcessor gives 1");
  addPath("inc");
  Check(define("NAME", "\"vrk\"") == 1, "DMM_defineIdent gives 1");
  {
    struct CodeBufView* text = preprocess("cc.prg", 1);
    const char* expected = "#line 1 \"inc\\STD.CH\"@\"STD.CH\" \n#line 1 \"cc.prg\" ? \"vrk\", 1\n";
    Check(text != NULL, "preprocess returns the text");
    if (text != NULL) {
      Check(text->count == strlen(expected) && memcmp(text->bytes, expected, text->count) == 0,
            "the text reads the header from the include directory, joined with a backslash");
      codeBufDelete(&text);
      Check(text == NULL, "CodeBufDelete clears the caller's pointer");
    }
  }
  Check(FileIs("cc.ppo", "#line 1 \"inc\\STD.CH\"@\"STD.CH\" \r\n#line 1 \"cc.prg\" ? \"vrk\", 1\r\n"),
        "cc.ppo is written beside the source");
  Check(ccUninstall() == 1, "UninstallPreProcessor gives 1");

  printf("%s\n", failures == 0 ? "the C host passed" : "the C host failed");
  return failures == 0 ? 0 : 1;
}
