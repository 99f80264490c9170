#define FROM_CWD "cwd"
