"""The device methods of Register, one per exported device function, made from one table:
each is a descriptor that hands out a function bound to its register, named and documented."""
from __future__ import annotations

from typing import TYPE_CHECKING, Any, Callable, Generic, Optional, TypeVar, Union, overload

from ._fields import Fields, fields_object, json_text
from .result import Result

if TYPE_CHECKING:
    from typing import Protocol

    from .register import Register

    class CallWithFields(Protocol):
        def __call__(self, fields: Fields = None, /, *, check: bool = True, **values: Any) -> Result: ...

    class CallWithoutInput(Protocol):
        def __call__(self, *, check: bool = True) -> Result: ...

Bound = TypeVar("Bound")

_CHECK_TEXT = (
    "\n\nRaises LibraryError (InputRefused for refused fields) when the library fails, and "
    "RegisterRefused when the register answers with a non-zero response, unless check=False, "
    "which returns that Result instead.")
_FIELDS_TEXT = "\n\nThe JSON fields are keyword arguments, or one dict (for keys that are not Python names)."


class _DeviceMethod(Generic[Bound]):
    def __init__(self, function: str, summary: str, takes_fields: bool):
        self.function = function
        self.takes_fields = takes_fields
        self.name = function
        self.__doc__ = summary + (_FIELDS_TEXT if takes_fields else "") + _CHECK_TEXT + \
            f"\n\nCalls {function} of the library."

    def __set_name__(self, owner: type, name: str) -> None:
        self.name = name

    @overload
    def __get__(self, register: None, owner: Optional[type] = None) -> _DeviceMethod[Bound]: ...

    @overload
    def __get__(self, register: Register, owner: Optional[type] = None) -> Bound: ...

    def __get__(self, register: Optional[Register], owner: Optional[type] = None) -> Union[_DeviceMethod[Bound], Bound]:
        if register is None:
            return self
        owner_register = register
        bound: Callable[..., Result]
        if self.takes_fields:
            def bound(fields: Fields = None, /, *, check: bool = True, **values: Any) -> Result:
                body = json_text(fields_object(fields, values))
                return owner_register._device_call(self.name, self.function, body, 0, check)
        else:
            def bound(*, check: bool = True) -> Result:
                return owner_register._device_call(self.name, self.function, b"{}", 0, check)
        bound.__name__ = bound.__qualname__ = self.name
        bound.__doc__ = self.__doc__
        return bound  # type: ignore[return-value]


def with_fields(function: str, summary: str) -> _DeviceMethod[CallWithFields]:
    return _DeviceMethod(function, summary, takes_fields=True)


def without_input(function: str, summary: str) -> _DeviceMethod[CallWithoutInput]:
    return _DeviceMethod(function, summary, takes_fields=False)
