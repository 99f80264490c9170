#define FROM_DIR "dir"
