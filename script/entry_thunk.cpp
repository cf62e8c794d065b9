// The entry thunk in machine code: the stack pointer is kept in ebp across the call into the
// script, not trusted to the script's pops.
#include "script/entry_thunk.h"

static_assert(sizeof(void*) == 4, "the thunk is 32-bit x86 code");

// cdecl: [ebp+8] entry, [ebp+12] frame, [ebp+16] arguments, [ebp+20] count.
asm(R"(
  .text
  .p2align 4
  .globl CallScriptEntry
  .hidden CallScriptEntry
  .type CallScriptEntry, @function
CallScriptEntry:
  pushl %ebp
  movl %esp, %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 20(%ebp), %ecx
  movl 16(%ebp), %edx
  jmp 2f
1:
  pushl -4(%edx,%ecx,4)
  decl %ecx
2:
  testl %ecx, %ecx
  jg 1b
  pushl 12(%ebp)
  call *8(%ebp)
  cld
  leal -12(%ebp), %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
  .size CallScriptEntry, .-CallScriptEntry
)");
