// Every call to the service goes through here: JSON in and out, the token when there is one,
// and the service's {"error": {"code", "message"}} turned into an ApiError.
import { askForToken, currentToken, forgetToken } from './token.js';

export class ApiError extends Error {
  constructor(status, code, message) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

async function readBody(response) {
  const text = await response.text();
  if (!text)
    return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

export async function request(method, path, { body, headers = {} } = {}) {
  for (;;) {
    const sent = { Accept: 'application/json', ...headers };
    const token = currentToken();
    if (token)
      sent.Authorization = `Bearer ${token}`;
    if (body !== undefined)
      sent['Content-Type'] = 'application/json';
    const response = await fetch(path, {
      method,
      headers: sent,
      body: body === undefined ? undefined : JSON.stringify(body),
      cache: 'no-store',
    });
    const data = await readBody(response);
    if (response.status === 401) {
      if (token)
        forgetToken();
      await askForToken(token ? 'The service did not accept that token.' : '');
      continue;
    }
    if (!response.ok) {
      const error = data && data.error ? data.error : {};
      throw new ApiError(response.status, error.code, error.message || `HTTP ${response.status} ${response.statusText}`);
    }
    return { status: response.status, data, location: response.headers.get('Location') };
  }
}

export const get = (path) => request('GET', path);
// Every POST carries a JSON body, {} at least: the service takes no other content type.
export const post = (path, body = {}, headers = {}) => request('POST', path, { body, headers });

export function registerPath(id, rest = '') {
  return `/v1/registers/${encodeURIComponent(id)}${rest}`;
}
