// The entry thunk in machine code: the stack pointer is kept in a thread's own slot across the
// call into the script, trusting neither the script's pops nor its registers.
#include "script/entry_thunk.h"

static_assert(sizeof(void*) == 4, "the thunk is 32-bit x86 code");

// cdecl: [ebp+8] entry, [ebp+12] frame, [ebp+16] arguments, [ebp+20] count. The slot holds the
// stack pointer of the innermost call under way on the thread; the enclosing call's value waits
// on the stack below the saved registers, so calls may nest. Only ebp-relative reads come before
// the call; after it nothing but the slot is trusted.
asm(R"(
  .section .tbss,"awT",@nobits
  .p2align 2
ScriptEntryStack:
  .zero 4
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
  pushl %gs:ScriptEntryStack@ntpoff
  movl %esp, %gs:ScriptEntryStack@ntpoff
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
  movl %gs:ScriptEntryStack@ntpoff, %esp
  popl %gs:ScriptEntryStack@ntpoff
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
  .size CallScriptEntry, .-CallScriptEntry
)");
