// The bearer token lives in sessionStorage only: it is gone when the tab closes and never
// reaches localStorage, a cookie or the page's address.
const key = 'korvex3d.token';
let pending = null;

export function currentToken() {
  return sessionStorage.getItem(key);
}

// Shows the token form and resolves once the user has entered a token. Requests refused
// at the same time all wait for the same answer.
export function askForToken(reason) {
  if (pending)
    return pending;
  const form = document.getElementById('token-form');
  const input = document.getElementById('token-input');
  document.getElementById('token-error').textContent = reason || '';
  form.hidden = false;
  input.value = '';
  input.focus();
  pending = new Promise((resolve) => {
    const take = (event) => {
      event.preventDefault();
      const token = input.value.trim();
      // An HTTP header carries only printable ASCII; anything else could never be sent.
      if (!/^[\x21-\x7e]+$/.test(token)) {
        document.getElementById('token-error').textContent = 'A token is made of printable ASCII characters, without spaces.';
        return;
      }
      form.removeEventListener('submit', take);
      sessionStorage.setItem(key, token);
      form.hidden = true;
      pending = null;
      resolve();
    };
    form.addEventListener('submit', take);
  });
  return pending;
}

export function forgetToken() {
  sessionStorage.removeItem(key);
}
