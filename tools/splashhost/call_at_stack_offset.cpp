// CallAtStackOffset (call_at_stack_offset.h), in assembly: no compiler keeps
// a misaligned stack on purpose.
#include "call_at_stack_offset.h"

// The frame pointer keeps the way back: the saved registers sit just below it,
// and ESP is set from it after the call, so the callee may pop its argument or
// leave it.
__asm__(R"(
  .text
  .globl _CallAtStackOffset
  .def _CallAtStackOffset; .scl 2; .type 32; .endef
_CallAtStackOffset:
  pushl %ebp
  movl %esp, %ebp
  pushl %ebx
  movl 8(%ebp), %eax
  movl 12(%ebp), %ecx
  movl 16(%ebp), %edx
  andl $-16, %esp
  subl $32, %esp
  leal 4(%esp,%edx), %esp
  pushl %ecx
  movl %esp, %ebx
  call *%eax
  movl %ebx, %eax
  leal -4(%ebp), %esp
  popl %ebx
  popl %ebp
  ret
)");
