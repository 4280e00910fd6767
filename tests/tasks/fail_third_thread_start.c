// Preloaded into a test (LD_PRELOAD): the process's third pthread_create fails as it does at a
// limit on processes (EAGAIN); every other one is the C library's.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <string.h>

typedef int (*CreateThread)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
  static int calls;
  if (__atomic_add_fetch(&calls, 1, __ATOMIC_SEQ_CST) == 3) {
    return EAGAIN;
  }
  CreateThread create;
  void* symbol = dlsym(RTLD_NEXT, "pthread_create");
  memcpy(&create, &symbol, sizeof create);
  return create(thread, attributes, start, argument);
}
